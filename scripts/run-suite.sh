#!/usr/bin/env bash
# Runs a build's whole ctest suite: everything that does not hang on the machine's speed in
# parallel, then the tests labelled "timing" (whose verdict still rests on another process
# answering within a read time-out) one at a time, each retried once at most. A retry is named
# in the log and counted on the last line, so that a busy machine shows up instead of hiding.
set -euo pipefail

build=${1:?usage: run-suite.sh BUILD_DIR [ctest options...]}
shift

. "$(dirname "$0")/suite-priority.sh"
ctest=("${suite_priority[@]}" ctest)

status=0
"${ctest[@]}" --test-dir "$build" --output-on-failure -j"$(nproc)" -LE '^timing$' "$@" ||
    status=$?

log=$(mktemp)
trap 'rm -f "$log"' EXIT
"${ctest[@]}" --test-dir "$build" --output-on-failure -L '^timing$' --repeat until-pass:2 "$@" |
    tee "$log" || status=$?
retried=$(grep -E '^[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception)' \
    "$log" | sed -E 's/^[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+).*/\1/' | tr '\n' ' ' || true)
echo "Timing group of $build: retried after a first failure: ${retried:-none}"
exit $status
