#!/usr/bin/env bash
# The sweep across machines, tried on this one: GNU parallel cuts the input into parts of N
# lines (--pipe -N), each part runs as its own `flightlog --batch` numbering its lines from
# where the part starts (--first-line), and the outputs joined in order, less the repeated
# headers, must equal one batch over the whole input. --regexp --recend '\n' makes every line,
# blank ones too, one record: by default parallel folds an empty line into the next record,
# which would shift the numbering of every later part.
#   parallel_split.sh FLIGHTLOG FORM LINES_PER_PART
set -euo pipefail

flightlog=$1 form=$2 per_part=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
    echo "# steps,volume,gas loss,probe,envelope,k,vh0"
    for volume in 0.02 0.025 0.03 0.04; do
        for probe in 1 5 10 20 40; do
            echo "3000,$volume,0.00138,$probe,7,0.25,2"
        done
        echo
        echo
    done
} >"$work/grid"

"$flightlog" --batch "--$form" -j 2 <"$work/grid" >"$work/single"

export flightlog form per_part
parallel --will-cite --pipe --regexp --recend '\n' -N "$per_part" -k -j 2 \
    '"$flightlog" --batch "--$form" -j 1 --first-line $(( ({#} - 1) * per_part + 1 ))' \
    <"$work/grid" | awk 'NR == 1 || !/^line,/' >"$work/joined"

if ! cmp "$work/single" "$work/joined"; then
    diff "$work/single" "$work/joined" | head -20 >&2
    exit 1
fi
echo "$(wc -l <"$work/grid") input lines in parts of $per_part: $(wc -l <"$work/joined") output lines, equal to one batch"
