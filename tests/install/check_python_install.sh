#!/usr/bin/env bash
# `cmake --install` under each prefix given puts the Python package where the build's interpreter
# looks for that prefix, so that `import korvella` works after it without PYTHONPATH.
#   check_python_install.sh BUILD PYTHON WORK PREFIX...
set -euo pipefail
build=$1 python=$2 work=$3
shift 3
status=0
for prefix in "$@"; do
    stage=$work/stage
    rm -rf -- "$stage"
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
        cat "$work/install.log" >&2
        echo "FAIL: cmake --install --prefix $prefix" >&2
        exit 1
    }
    found=$(cd "$stage" && find . -path '*/korvella/__init__.py' -printf '%h\n')
    folder=/$(dirname "${found#./}")
    if "$python" -c 'import sys; sys.exit(0 if sys.argv[1] in sys.path else 1)' "$folder"; then
        echo "ok: under $prefix the package is in $folder, on the interpreter's path"
    else
        echo "FAIL: under $prefix the package is in $folder, where the interpreter does not look" >&2
        status=1
    fi
done
exit "$status"
