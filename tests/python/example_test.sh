#!/usr/bin/env bash
# Runs an example of examples/ against the board on COM1 (scripts/with-simulator.sh starts it)
# and checks what it left: the script's PNG, or the notebook executed cell by cell with its
# plot among the outputs.
#   example_test.sh script|notebook PYTHON EXAMPLES_DIR OUTPUT_DIR
set -euo pipefail
kind=$1 python=$2 examples=$3 output=$4
mkdir -p "$output"

case $kind in
script)
    png=$output/adc_vs_dac.png
    rm -f "$png"
    "$python" "$examples/plot_adc_vs_dac.py" --port COM1 --output "$png"
    "$python" - "$png" <<'PY'
import sys
import matplotlib.image
image = matplotlib.image.imread(sys.argv[1])
assert image.shape[:2] == (450, 600), image.shape
PY
    ;;
notebook)
    executed=$output/adc_vs_dac-executed.ipynb
    rm -f "$executed"
    # nbconvert's own module, so that no jupyter program on PATH is needed; the kernel is
    # ipykernel under the same Python. (The kernel's debugger warns of frozen modules.)
    # Plots show inline, as in Jupyter, only when no other backend is asked for.
    env -u MPLBACKEND PYDEVD_DISABLE_FILE_VALIDATION=1 \
        "$python" -m nbconvert --execute --to notebook --ExecutePreprocessor.timeout=120 \
        --output-dir "$output" --output adc_vs_dac-executed "$examples/adc_vs_dac.ipynb"
    "$python" - "$executed" <<'PY'
import sys
import nbformat
notebook = nbformat.read(sys.argv[1], as_version=4)
code = [cell for cell in notebook.cells if cell.cell_type == "code"]
assert all(cell.execution_count for cell in code), "a cell did not run"
outputs = [output for cell in code for output in cell.outputs]
assert not [output for output in outputs if output.output_type == "error"]
assert any("image/png" in output.get("data", {}) for output in outputs), "no plot"
assert any("KV" in output.get("text", "") for output in outputs), "no identity printed"
PY
    ;;
*)
    echo "example_test.sh: script or notebook, not $kind" >&2
    exit 2
    ;;
esac
