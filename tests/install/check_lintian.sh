#!/usr/bin/env bash
# Runs lintian, Debian's package checker, on the package the debian_package test packed, and
# fails on any error or warning it reports. Overrides live in the package itself
# (usr/share/lintian/overrides/korvella), each with the reason it cannot apply.
#   check_lintian.sh DIRECTORY-WITH-THE-DEB
set -euo pipefail
debs=("$1"/*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    echo "FAIL: expected one .deb in $1, found: ${debs[*]}" >&2
    exit 1
fi
echo "lintian ${debs[0]}"
# lintian's own note about running as root is no finding about the package.
report=$(lintian --fail-on none --tag-display-limit 0 "${debs[0]}" 2>&1 |
    grep -v '^running with root privileges is not recommended!$' || true)
[[ -n $report ]] && echo "$report"
if grep -qE '^[EW]: ' <<<"$report"; then
    echo "FAIL: lintian reports errors or warnings" >&2
    exit 1
fi
echo "ok: lintian reports no errors and no warnings"
