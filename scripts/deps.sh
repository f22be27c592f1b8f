#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, and returns at once
# when all of them are present already.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev fonts-dejavu-core fonts-dejavu-extra imagemagick openbox
    qt6-svg-dev libqcustomplot-dev libqcustomplot2.1-qt6
    libgtest-dev libgmock-dev libbenchmark-dev
    python3
    xvfb xauth xdotool xclip x11-utils
    clang libclang-rt-14-dev
    desktop-file-utils appstream dpkg-dev file
    libxml2-utils
)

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
