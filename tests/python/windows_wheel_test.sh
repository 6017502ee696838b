#!/usr/bin/env bash
# The Windows wheel beside the programs of an unpacked Windows package: pip takes it, offline,
# for a 64-bit Windows Python and for no Linux one; its RECORD holds every file with its hash;
# its kelvo.dll is the package's own, byte for byte, and its Python files are the source tree's.
# No Windows Python runs here.
#   windows_wheel_test.sh PYTHON PACKAGE_DIR VERSION PYTHON_SOURCE WORK_DIR
set -euo pipefail
python=$1 package=$2 version=$3 source=$4 work=$5
rm -rf "$work" && mkdir -p "$work"
export PIP_DISABLE_PIP_VERSION_CHECK=1
wheel=$package/kelvo-$version-py3-none-win_amd64.whl
[ -f "$wheel" ] || { echo "no $(basename "$wheel") in $package" >&2; exit 1; }

"$python" -m pip install --dry-run --no-index --no-deps --quiet --only-binary=:all: \
    --platform win_amd64 --target "$work/windows" --report "$work/report.json" "$wheel"
"$python" - "$work/report.json" "$version" <<'PY'
import json
import sys

install = json.load(open(sys.argv[1]))["install"]
taken = [(item["metadata"]["name"], item["metadata"]["version"]) for item in install]
assert taken == [("kelvo", sys.argv[2])], taken
PY
if "$python" -m pip install --dry-run --no-index --no-deps --quiet --target "$work/linux" \
    "$wheel" 2>"$work/linux.err"; then
    echo "pip on Linux took the Windows wheel" >&2
    exit 1
fi
grep -q "is not a supported wheel on this platform" "$work/linux.err" || {
    cat "$work/linux.err" >&2
    exit 1
}

# wheel unpack reads every file against its hash in RECORD.
"$python" -m wheel unpack --dest "$work/unpacked" "$wheel" >/dev/null
inside=$work/unpacked/kelvo-$version/kelvo
cmp "$inside/kelvo.dll" "$package/kelvo.dll"
for file in "$source"/kelvo/*.py; do
    cmp "$file" "$inside/$(basename "$file")"
done
names() { find "$1" -mindepth 1 -maxdepth 1 "${@:2}" -printf '%f\n'; }
expected=$( (names "$source/kelvo" -name '*.py' && echo kelvo.dll) | LC_ALL=C sort)
[ "$(names "$inside" | LC_ALL=C sort)" = "$expected" ] || { names "$inside" >&2; exit 1; }
echo "$(basename "$wheel"): taken for win_amd64 only, with the package's kelvo.dll"
