#!/usr/bin/env bash
# pip installs the package folder without the network and without build isolation (Debian's
# setuptools builds it), into a folder of its own and as a wheel; the installed package then
# loads the library named by KELVO_LIBRARY.
#   pip_install_test.sh PYTHON PACKAGE_DIR WORK_DIR VERSION
set -euo pipefail
python=$1 package=$2 work=$3 version=$4
rm -rf "$work"
mkdir -p "$work"
# pip builds in the folder it is given: a copy keeps the sources clean.
cp -r "$package" "$work/source"
rm -rf "$work/source/build" "$work/source/"*.egg-info
find "$work/source" -name __pycache__ -prune -exec rm -rf {} +

"$python" -m pip install --no-build-isolation --no-index --no-deps --quiet \
    --target "$work/target" "$work/source"
"$python" -m pip wheel --no-build-isolation --no-index --no-deps --quiet \
    --wheel-dir "$work/wheels" "$work/source"
ls "$work/wheels/kelvo-$version-py3-none-any.whl"

cd "$work"
PYTHONPATH=$work/target "$python" - "$work/target" <<'PY'
import sys
from pathlib import Path
import kelvo
assert Path(kelvo.__file__).parent == Path(sys.argv[1]) / "kelvo", kelvo.__file__
assert kelvo.version().startswith("1."), kelvo.version()
assert kelvo.Board.__doc__
print("installed kelvo", kelvo.__version__, "over libkelvo", kelvo.version())
PY
