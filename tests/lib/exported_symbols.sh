#!/usr/bin/env bash
# Fails unless the library's exported symbols are exactly the functions its header declares:
# the dynamic symbols of libkelvo.so, the export table of kelvo.dll.
#   exported_symbols.sh LIBRARY HEADER
set -euo pipefail
library=$1 header=$2
declared=$(sed -n 's/^KELVO_API .*[ *]\(kelvo_[a-z_]*\)(.*/\1/p' "$header" | sort)
case $library in
    *.dll)
        exported=$(x86_64-w64-mingw32-objdump -p "$library" |
            sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | sort) ;;
    *)
        exported=$(nm -D --defined-only "$library" | awk '{print $3}' | sort) ;;
esac
if [ "$declared" != "$exported" ]; then
    diff <(echo "$declared") <(echo "$exported") |
        sed 's/^</declared, not exported:/; s/^>/exported, not declared:/' >&2
    exit 1
fi
echo "$(wc -l <<<"$exported") functions exported, as kelvo.h declares them"
