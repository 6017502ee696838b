#!/usr/bin/env bash
# Checks the sources' formatting, builds everything with warnings as errors and runs every test; then the whole suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, a short run of each fuzz target, and
# last the Windows ZIP (with a Qt for Windows built once per machine) run under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
scripts/check-format.sh
# kelvo-cli.exe and the Windows test programs, cross-built; WineTests runs them under Wine.
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DKELVO_WERROR=ON
cmake --build build-win -j"$(nproc)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_WERROR=ON \
    -DKELVO_WINDOWS_BIN="$PWD/build-win/bin"
cmake --build build -j"$(nproc)"
scripts/run-suite.sh build
scripts/test-sanitized.sh
scripts/test-fuzz.sh
scripts/test-windows-program.sh
