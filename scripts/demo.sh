#!/usr/bin/env bash
# Builds the program and shows a board exchange. The window and the simulated board are not
# there yet, so for now this runs the scripted board exchanges of the tests over real ptys.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
build/bin/board_tests --gtest_brief=0
