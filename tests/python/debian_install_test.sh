#!/usr/bin/env bash
# Stages the library and the Python package for /usr, as the .deb holds them, and imports the
# package from there with Debian's Python, finding the library as on an installed system.
#   debian_install_test.sh PYTHON BUILD_DIR WORK_DIR LIBDIR
set -euo pipefail
python=$1 build=$2 work=$3 libdir=$4
rm -rf "$work"
for component in kelvo_library kelvo_python; do
    DESTDIR=$work cmake --install "$build" --prefix /usr --component "$component" >/dev/null
done
packages=$work/usr/lib/python3/dist-packages
[ -f "$packages/kelvo/__init__.py" ] || { echo "no kelvo in $packages" >&2; exit 1; }
if find "$packages" -name __pycache__ | grep -q .; then
    echo "compiled modules were installed" >&2
    exit 1
fi
cd "$work"
env -u KELVO_LIBRARY PYTHONPATH="$packages" LD_LIBRARY_PATH="$work/usr/$libdir" \
    PYTHONDONTWRITEBYTECODE=1 "$python" - "$packages" <<'PY'
import sys
from pathlib import Path
import kelvo
from kelvo import _library
assert Path(kelvo.__file__).parent == Path(sys.argv[1]) / "kelvo", kelvo.__file__
assert kelvo.version().startswith("1."), kelvo.version()
print("kelvo from", Path(kelvo.__file__).parent, "over", _library.library()._name)
PY
