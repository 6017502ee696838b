#!/usr/bin/env bash
# Fetches Debian's own source of QCustomPlot, the version the machine's libqcustomplot-dev was
# built from, once per machine into a cache folder outside the clone, for the Windows build
# to compile with its mingw toolchain against Qt for Windows. Prints the folder that holds
# qcustomplot.h and qcustomplot.cpp as its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

. "$here/debian-packages.sh"

install_missing dpkg-dev libqcustomplot-dev

# The unpacked source, the folder to fill.
take_sources() {
    [ -f "$1/qcustomplot.cpp" ] || { echo "apt-get source unpacked no qcustomplot.cpp" >&2; exit 1; }
    cp "$1/qcustomplot.h" "$1/qcustomplot.cpp" "$2/"
    [ ! -f "$1/GPL.txt" ] || cp "$1/GPL.txt" "$2/"
}

cached_debian_source qcustomplot-source libqcustomplot-dev qcustomplot take_sources
