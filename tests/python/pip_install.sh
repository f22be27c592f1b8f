#!/usr/bin/env bash
# `pip install --no-build-isolation .` of a copy of the sources into a fresh virtual environment
# that sees the system's packages, as an analyst without the desktop toolchain installs the
# module: it must build without Qt, leave the sources as they were, and import with the
# about-record's version, which its metadata must give too.
#   pip_install.sh PYTHON SOURCE-FOLDER VERSION
set -euo pipefail
python=$1 source=$2 version=$3
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT

# The sources as a fresh clone has them: no build folders, no repository.
mkdir "$scratch/src"
tar -C "$source" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./dist -cf - . |
    tar -C "$scratch/src" -xf -
(cd "$scratch/src" && find . -printf '%p %s %T@\n' | sort) >"$scratch/before"

"$python" -m venv --system-site-packages "$scratch/venv"
start=$SECONDS
# The build's own temporary folders go under the scratch folder too.
if ! TMPDIR=$scratch "$scratch/venv/bin/pip" install --no-build-isolation --no-index -v \
    "$scratch/src" >"$scratch/pip.log" 2>&1; then
    tail -n 60 "$scratch/pip.log"
    echo "FAIL: pip install did not succeed" >&2
    exit 1
fi
echo "pip install built and installed korvella in $((SECONDS - start)) s"

(cd "$scratch/src" && find . -printf '%p %s %T@\n' | sort) >"$scratch/after"
if ! diff "$scratch/before" "$scratch/after"; then
    echo "FAIL: the build wrote into the source tree (above)" >&2
    exit 1
fi
if ! grep -q "Qt is not configured" "$scratch/pip.log"; then
    echo "FAIL: the build did not say that it left Qt out" >&2
    exit 1
fi
if grep -Eq "Qt6(Core)?_DIR|Found Qt|qt_standard_project_setup" "$scratch/pip.log"; then
    echo "FAIL: the build configured Qt" >&2
    exit 1
fi
echo "ok: Qt was not configured"

cd "$scratch"
"$scratch/venv/bin/python" - "$version" <<'PY'
import importlib.metadata
import pathlib
import subprocess
import sys

import korvella

wanted = sys.argv[1]
module = pathlib.Path(korvella.__file__).resolve()
assert "venv" in module.parts, f"korvella was imported from {module}, not the venv"
assert korvella.__version__ == wanted, (korvella.__version__, wanted)
assert importlib.metadata.version("korvella") == wanted, importlib.metadata.version("korvella")
summary = importlib.metadata.metadata("korvella")
assert "Qt" not in " ".join(summary.get_all("Requires-Dist") or []), summary
assert len(summary.get_payload() or "") < 2000, "the long description is not the wheel's own"
extension = next(module.parent.glob("_core*.so"))
needed = subprocess.run(["readelf", "-d", str(extension)], capture_output=True, text=True,
                        check=True).stdout
assert "libQt" not in needed, needed
assert korvella.batch([[0.025, 0.00138, 20, 7, 0.25, 2.0]], 60)["seconds"][0] == 60
print(f"ok: korvella {korvella.__version__} from {module.parent}, no Qt in its extension")
PY
