#!/usr/bin/env bash
# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-asan/: clang at -O1, warnings as errors, and every program a test starts (kelvo-sim,
# kelvo-cli, kelvo-demo) sanitized as well. The Wine tests stay with the first build: the
# Windows programs they run carry no sanitizer. Reports go to files, so that one from a child
# process whose exit status no test looks at still fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
reports=$PWD/$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"

# Read by every sanitized process: the tests, their children, and the test listing that the
# build runs. Each process that reports writes report.<pid>; leaks are reported as well.
export ASAN_OPTIONS="log_path=$reports/report:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="log_path=$reports/report:print_stacktrace=1"

show_reports() {
    if compgen -G "$reports/*" >/dev/null; then
        cat "$reports"/* >&2
        echo "Sanitizer reports above (kept in $reports)." >&2
        return 1
    fi
}

start=$SECONDS
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DKELVO_WERROR=ON \
    -DKELVO_SANITIZE=address,undefined
cmake --build "$build" -j"$(nproc)" || { show_reports; exit 1; }
built=$SECONDS

status=0
scripts/run-suite.sh "$build" || status=$?
show_reports || status=1
echo "Sanitized stage: build $((built - start)) s, tests $((SECONDS - built)) s."
exit $status
