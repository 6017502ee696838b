#!/usr/bin/env bash
# Builds the Windows program as one ZIP that a Windows user unpacks and runs: kelvo-demo.exe
# and kelvo-cli.exe with the help, the icon, Qt's DLLs and plugins, the compiler's runtime DLLs,
# a read-me and the licence; and a setup program (makensis) that installs the same files for one
# user. QCustomPlot is compiled into kelvo-demo.exe, SQLite into kelvo-cli.exe, from Debian's
# sources. Qt for Windows is built
# once per machine (scripts/build-qt-windows.sh; about half an hour on two cores) and reused.
# Prints the setup program's path, then the ZIP's as the last line.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh >&2
qt=$(scripts/build-qt-windows.sh | tail -n 1)
qcustomplot=$(scripts/fetch-qcustomplot-source.sh | tail -n 1)
sqlite=$(scripts/fetch-sqlite-source.sh | tail -n 1)

# A build folder configured against another Qt for Windows (one of an older recipe) starts
# anew: its cache would keep that Qt.
if [ -f build-windows/CMakeCache.txt ] && ! grep -qF "$qt" build-windows/CMakeCache.txt; then
    rm -rf build-windows
fi

"$qt/bin/qt-cmake" -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKELVO_QCUSTOMPLOT_SOURCE="$qcustomplot" -DKELVO_SQLITE_SOURCE="$sqlite" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DKELVO_BUILD_TESTS=OFF -DKELVO_WERROR=ON >&2
cmake --build build-windows -j"$(nproc)" >&2
(cd build-windows && cpack >&2)
package=$PWD/build-windows/kelvo-demo-$(sed -n 's/^project(KelvoDemo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-windows-x64
echo "$package-setup.exe"
echo "$package.zip"
