#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what .clang-format makes of it, naming
# the places. Run scripts/check-format.sh --fix to format them.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
    clang-format-14 -i "${sources[@]}"
else
    clang-format-14 --dry-run --Werror "${sources[@]}"
fi
