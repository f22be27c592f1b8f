#!/usr/bin/env bash
# Installs the Debian packages a profile needs, and returns at once when all of them are present.
#   scripts/deps.sh python  `pip install --no-build-isolation .`: the Python module alone, no Qt
#   scripts/deps.sh run     building and running the program (./run)
#   scripts/deps.sh test    that, and what the test suite and the benchmarks use (./check)
#   scripts/deps.sh ci      that, and what only CI uses: fuzzing (clang), the format check, and
#                           the Slurm and ssh sweeps
set -euo pipefail
profile=${1:-test}

run_packages=(
    cmake make g++ pkg-config
    qt6-base-dev fonts-dejavu-core fonts-dejavu-extra
    qt6-svg-dev libqcustomplot-dev libqcustomplot2.1-qt6
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
    nlohmann-json3-dev libmpfr-dev libboost-dev
)
python_packages=(
    cmake make g++ pkg-config libmpfr-dev
    python3 python3-dev python3-venv python3-pip python3-setuptools python3-wheel
    pybind11-dev python3-pybind11 python3-numpy
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 python3-dev pybind11-dev python3-numpy python3-pytest python3-pandas python3-mpmath
    jupyter-nbconvert python3-ipykernel python3-matplotlib python3-build python3-setuptools
    python3-wheel python3-venv python3-pip python3-pybind11 python3-distributed
    xvfb xauth xdotool xclip x11-utils openbox imagemagick
    desktop-file-utils appstream dpkg-dev file libxml2-utils
    parallel time poppler-utils
    lintian help2man man-db groff-base
)
ci_packages=(
    clang libclang-rt-14-dev clang-format
    slurm-wlm munge openssh-server openssh-client
)

case $profile in
    python) packages=("${python_packages[@]}") ;;
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    ci) packages=("${run_packages[@]}" "${test_packages[@]}" "${ci_packages[@]}") ;;
    *) echo "usage: $0 python|run|test|ci" >&2; exit 2 ;;
esac

# One dpkg query for all; a package dpkg has never heard of is missing from its answer.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
    awk '$2 == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
    grep -qx -- "$p" <<<"$installed" || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}" >&2
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
