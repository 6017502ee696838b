#!/usr/bin/env bash
# Fails unless the library's dynamic symbols are exactly the functions its header declares.
#   exported_symbols.sh LIBRARY HEADER
set -euo pipefail
library=$1 header=$2
declared=$(sed -n 's/^KELVO_API .*[ *]\(kelvo_[a-z_]*\)(.*/\1/p' "$header" | sort)
exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
if [ "$declared" != "$exported" ]; then
    diff <(echo "$declared") <(echo "$exported") | sed 's/^</declared, not exported:/; s/^>/exported, not declared:/' >&2
    exit 1
fi
echo "$(wc -l <<<"$exported") functions exported, as kelvo.h declares them"
