#!/usr/bin/env bash
# A Python of the user's own: a fresh virtual environment without Debian's packages installs
# the Linux wheel (whose RECORD holds every file with its hash) offline and runs the Python lines of the package's read-me against the board
# on COM1 (scripts/with-simulator.sh starts it), with no KELVO_LIBRARY and no libkelvo among
# the system's libraries: the library inside the wheel answers.
#   wheel_venv_test.sh PYTHON WHEEL README WORK_DIR
set -euo pipefail
python=$1 wheel=$2 readme=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
# wheel unpack reads every file against its hash in RECORD.
"$python" -m wheel unpack --dest "$work/unpacked" "$wheel" >/dev/null
"$python" -m venv "$work/venv"
export PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1
"$work/venv/bin/python" -m pip install --no-index --no-deps --quiet "$wheel"

cd "$work"
env -u KELVO_LIBRARY -u LD_LIBRARY_PATH -u PYTHONPATH \
    "$work/venv/bin/python" - "$readme" "$work/venv" <<'PY'
import re
import sys
from pathlib import Path

blocks = re.findall(r"```python\n(.*?)```", Path(sys.argv[1]).read_text(), re.S)
assert len(blocks) == 1, blocks
exec(blocks[0])

import kelvo
from kelvo import _library

venv = Path(sys.argv[2]).resolve()
assert sys.prefix != sys.base_prefix
assert not [place for place in sys.path if "dist-packages" in place], sys.path
package = Path(kelvo.__file__).resolve().parent
assert package.is_relative_to(venv), package
assert Path(_library.library()._name) == package / "libkelvo.so.1", _library.library()._name
assert kelvo.__version__ == kelvo.version(), (kelvo.__version__, kelvo.version())
assert len(rows) >= 50 and rows.missed == 0, (len(rows), rows.missed)
print(f"kelvo {kelvo.__version__} from the wheel in {package}: {len(rows)} rows")
PY
