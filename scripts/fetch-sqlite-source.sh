#!/usr/bin/env bash
# Makes SQLite's amalgamation (sqlite3.c, sqlite3.h) from Debian's own source of it, the version
# the machine's libsqlite3-dev was built from, once per machine into a cache folder outside the
# clone, for the Windows build to compile with its mingw toolchain. Prints the folder that holds
# them as its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

. "$here/debian-packages.sh"

# Tcl runs the scripts that join SQLite's sources into one file.
install_missing dpkg-dev libsqlite3-dev tcl build-essential

# The unpacked source, the folder to fill; built beside it.
make_amalgamation() {
    local build
    build=$(dirname "$2")/build
    [ -x "$1/configure" ] || { echo "apt-get source unpacked no SQLite configure" >&2; exit 1; }
    mkdir -p "$build"
    (cd "$build" && "$1/configure" --disable-tcl >&2 && make sqlite3.c >&2)
    cp "$build/sqlite3.c" "$build/sqlite3.h" "$2/"
    [ ! -f "$1/LICENSE.md" ] || cp "$1/LICENSE.md" "$2/"
    rm -rf "$build"
}

cached_debian_source sqlite-source libsqlite3-dev sqlite3 make_amalgamation
