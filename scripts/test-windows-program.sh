#!/usr/bin/env bash
# Builds the Windows ZIP and setup program (scripts/windows-package.sh), unpacks the ZIP, and
# runs kelvo-demo.exe from it under Wine on an Xvfb screen against kelvo-sim: the start-up talk
# with the board, polling, "Выход" with the port saved in the registry, a saved port of the
# wrong type, the end of a Windows session, and recordings on a disk that fills up and under a
# Cyrillic name. Then installs, starts, reinstalls and uninstalls the program with the setup
# program. Wine runs only in a private /dev without serial devices (scripts/private-dev.sh).
# Leaves screenshots in build-windows/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=$(scripts/windows-package.sh | tail -n 2)
setup=$(head -n 1 <<<"$packages")
zip=$(tail -n 1 <<<"$packages")
unpacked=$PWD/build-windows/unpacked
rm -rf "$unpacked" && mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
package=$(find "$unpacked" -name kelvo-demo.exe -printf '%h\n' | head -n 1)

# The Windows helpers of the tests, which give the window messages as other programs do and
# make the save fail, from the cross build without Qt.
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DKELVO_SQLITE_SOURCE="$(scripts/fetch-sqlite-source.sh | tail -n 1)" \
    -DCMAKE_BUILD_TYPE=Release -DKELVO_WERROR=ON
cmake --build build-win -j"$(nproc)" --target session_message volatile_key file_holder

# The Linux side (kelvo-sim and the test program) in a build folder of its own, so that the
# README's test build never picks up a package that may be gone later.
linux=build-windows/linux-side
cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_WERROR=ON \
    -DKELVO_WINDOWS_PACKAGE="$package" -DKELVO_WINDOWS_SETUP="$setup" \
    -DKELVO_WINDOWS_BIN="$PWD/build-win/bin"
cmake --build "$linux" -j"$(nproc)" --target wine_window_tests wine_installer_tests kelvo-sim
KELVO_WINE_SCREENSHOTS=$PWD/build-windows/screenshots \
    scripts/run-suite.sh "$linux" -R '^(Wine(Window|Installer)Tests|python\.windows_wheel)$'
