#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ in build-fuzz/ (clang) and runs each for a short
# while from its seed corpus. fuzz/README.md says how to run them for hours.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
start=$SECONDS
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVO_WERROR=ON -DKELVO_BUILD_TESTS=OFF -DKELVO_FUZZ=ON \
    -DKELVO_SANITIZE=fuzzer-no-link,address,undefined
cmake --build "$build" --target kelvo_fuzzers -j"$(nproc)"
built=$SECONDS
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
echo "Fuzz stage: build $((built - start)) s, runs $((SECONDS - built)) s."
