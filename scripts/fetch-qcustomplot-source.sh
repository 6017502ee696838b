#!/usr/bin/env bash
# Fetches Debian's own source of QCustomPlot, the version the machine's libqcustomplot-dev was
# built from, once per machine into a cache folder outside the clone, for the Windows build
# to compile with its mingw toolchain against Qt for Windows. Prints the folder that holds
# qcustomplot.h and qcustomplot.cpp as its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

. "$here/debian-packages.sh"

install_missing dpkg-dev libqcustomplot-dev

version=$(dpkg-query -W -f='${source:Version}' libqcustomplot-dev)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/kelvo-demo
work="$cache_root/qcustomplot-source-${version//[^A-Za-z0-9.+-]/_}"

mkdir -p "$cache_root"
exec 9>"$work.lock"
flock 9
if [ -f "$work/.complete" ]; then
    echo "$work/source"
    exit 0
fi

ensure_source_entries qcustomplot
rm -rf "$work" && mkdir -p "$work/download"
if ! (cd "$work/download" && apt-get source -qq "qcustomplot=$version" >&2); then
    echo "Cannot get the source of qcustomplot $version from Debian's archive (apt-get source" \
        "failed: is a deb-src entry reachable?)." >&2
    exit 1
fi
unpacked=$(find "$work/download" -mindepth 1 -maxdepth 1 -type d -name 'qcustomplot-*' | head -n1)
[ -f "$unpacked/qcustomplot.cpp" ] || { echo "apt-get source unpacked no qcustomplot.cpp" >&2; exit 1; }
mkdir -p "$work/source"
cp "$unpacked/qcustomplot.h" "$unpacked/qcustomplot.cpp" "$work/source/"
[ ! -f "$unpacked/GPL.txt" ] || cp "$unpacked/GPL.txt" "$work/source/"
rm -rf "$work/download"
touch "$work/.complete"
echo "$work/source"
