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

version=$(dpkg-query -W -f='${source:Version}' libsqlite3-dev)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/kelvo-demo
work="$cache_root/sqlite-source-${version//[^A-Za-z0-9.+-]/_}"

mkdir -p "$cache_root"
exec 9>"$work.lock"
flock 9
if [ -f "$work/.complete" ]; then
    echo "$work/source"
    exit 0
fi

ensure_source_entries sqlite3
rm -rf "$work" && mkdir -p "$work/download" "$work/build"
if ! (cd "$work/download" && apt-get source -qq "sqlite3=$version" >&2); then
    echo "Cannot get the source of sqlite3 $version from Debian's archive (apt-get source" \
        "failed: is a deb-src entry reachable?)." >&2
    exit 1
fi
unpacked=$(find "$work/download" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n1)
[ -x "$unpacked/configure" ] || { echo "apt-get source unpacked no SQLite configure" >&2; exit 1; }
(cd "$work/build" && "$unpacked/configure" --disable-tcl >&2 && make sqlite3.c >&2)
mkdir -p "$work/source"
cp "$work/build/sqlite3.c" "$work/build/sqlite3.h" "$work/source/"
[ ! -f "$unpacked/LICENSE.md" ] || cp "$unpacked/LICENSE.md" "$work/source/"
rm -rf "$work/download" "$work/build"
touch "$work/.complete"
echo "$work/source"
