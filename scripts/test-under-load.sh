#!/usr/bin/env bash
# Runs the whole suite of each given build (scripts/run-suite.sh) several times while busy
# processes (two unless LOAD says) load the machine, and sums up runs, failures and retries:
# a check that no test hangs on the machine's speed. The load runs at the suite's own priority
# (scripts/suite-priority.sh): a load below it would hardly take a processor from the suite.
# The builds must exist (scripts/test.sh makes build and build-asan).
#   [LOAD=2] scripts/test-under-load.sh [RUNS] [BUILD_DIR...]   (defaults: 5, build build-asan)
set -uo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build build-asan)

. scripts/suite-priority.sh
load=()
stop_load() { [ ${#load[@]} -eq 0 ] || kill "${load[@]}" 2>/dev/null; }
trap stop_load EXIT
for _ in $(seq "${LOAD:-2}"); do
    "${suite_priority[@]}" sha256sum /dev/zero &
    load+=($!)
done

logs=$(mktemp -d)
summary=()
for build in "${builds[@]}"; do
    failed_runs=0
    retries=0
    for run in $(seq "$runs"); do
        log=$logs/$(basename "$build")-$run.log
        start=$SECONDS
        if [ "$(basename "$build")" = build-asan ]; then
            scripts/test-sanitized.sh >"$log" 2>&1
        else
            scripts/run-suite.sh "$build" >"$log" 2>&1
        fi
        status=$?
        retried=$(sed -n 's/^Timing group of .*: retried after a first failure: //p' "$log")
        [ "$retried" = none ] || retries=$((retries + $(wc -w <<<"$retried")))
        [ $status -eq 0 ] || failed_runs=$((failed_runs + 1))
        echo "$build run $run: exit $status in $((SECONDS - start)) s, retried: $retried" \
            "(log $log)"
        grep -E '^\s+[0-9]+ - ' "$log" || true
    done
    summary+=("$build: $runs runs, $failed_runs failed, $retries retries")
done
printf '%s\n' "${summary[@]}"
