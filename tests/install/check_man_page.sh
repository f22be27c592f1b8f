#!/usr/bin/env bash
# Renders a gzipped manual page as man shows it at 80 columns and fails on any warning from man
# or groff; the page must carry the name and version it was written for.
#   check_man_page.sh PAGE.1.gz PROGRAM VERSION
set -euo pipefail
page=$1 program=$2 version=$3
warnings=$(mktemp)
trap 'rm -f -- "$warnings"' EXIT
text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>"$warnings")
failures=0
if [[ -s $warnings ]]; then
    echo "FAIL: man reports:" >&2
    cat "$warnings" >&2
    failures=1
fi
# The last line of a rendered page is its footer: "PROGRAM VERSION   DATE   PROGRAM(1)".
footer=$(tail -n 1 <<<"$text")
if [[ $footer != "$program $version "* ]]; then
    echo "FAIL: the footer is '$footer', not for $program $version" >&2
    failures=1
fi
for heading in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    grep -qx "$heading" <<<"$text" || { echo "FAIL: no $heading section" >&2; failures=1; }
done
grep -q -- '--version' <<<"$text" || { echo "FAIL: --version is not described" >&2; failures=1; }
# Readers of an installed page find the manual where the package puts it, not in the sources.
grep -q '/usr/share/doc/korvella/manual/' <<<"$text" ||
    { echo "FAIL: the page does not name the installed manual" >&2; failures=1; }
grep -q 'README' <<<"$text" && { echo "FAIL: the page sends readers to the sources' README" >&2; failures=1; }
((failures == 0)) || exit 1
echo "ok: $page renders without warnings"
