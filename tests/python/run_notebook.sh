#!/usr/bin/env bash
# Executes a notebook from start to end in a scratch folder, as a reader's Jupyter would, and
# fails on the first cell that raises.
#   run_notebook.sh PYTHON NOTEBOOK
set -euo pipefail
python=$1 notebook=$2
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
# Jupyter's runtime files and matplotlib's cache stay in the scratch folder too.
export JUPYTER_RUNTIME_DIR=$scratch/runtime JUPYTER_DATA_DIR=$scratch/data MPLCONFIGDIR=$scratch/mpl
"$python" -m nbconvert --to notebook --execute --ExecutePreprocessor.timeout=300 \
    --output-dir "$scratch" "$notebook"
echo "ok: $(basename "$notebook") ran to its end"
