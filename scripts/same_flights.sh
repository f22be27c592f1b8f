#!/usr/bin/env bash
# A flight's digits must not depend on the processor: flies a few long flights through
# flightlog --csv twice, once as it runs here and once with glibc told to act as on a processor
# without fused multiply-add and AVX2 (where the C library's pow would take other code), and
# requires identical bytes. On a processor without those features both runs take the same code,
# and the test shows nothing more than that the flights repeat.
#   scripts/same_flights.sh [FLIGHTLOG]      (default build/bin/flightlog)
set -euo pipefail
flightlog=${1:-$(dirname "$0")/../build/bin/flightlog}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# STEPS and the six launch inputs of each flight: the window's default; a probe heavy enough to
# sink tens of thousands of kilometres; a light one climbing to the pressure formula's ceiling;
# a huge and a tiny lift.
flights=(
    "32767 0.025 0.00138 20 7 0.25 2"
    "32767 0.025 0 1000 0 1 2"
    "32767 0.025 0.00138 1 1 0.25 2"
    "32767 1e14 0 0 0 1e-20 0"
    "32767 1e-30 0 0 0 1 0"
)

status=0
for flight in "${flights[@]}"; do
    read -r -a args <<<"$flight"
    "$flightlog" --csv "${args[@]}" >"$work/here.csv" 2>"$work/here.err" || true
    GLIBC_TUNABLES=glibc.cpu.hwcaps=-FMA,-AVX2 \
        "$flightlog" --csv "${args[@]}" >"$work/without.csv" 2>"$work/without.err" || true
    rows=$(($(wc -l <"$work/here.csv") - 1))
    if ((rows < 1)); then
        echo "FAIL  $flight: no rows" >&2
        status=1
    elif cmp -s "$work/here.csv" "$work/without.csv" &&
        cmp -s "$work/here.err" "$work/without.err"; then
        echo "same  $flight: $rows rows"
    else
        echo "FAIL  $flight: the flight differs without FMA and AVX2:" >&2
        cmp "$work/here.csv" "$work/without.csv" >&2 || true
        status=1
    fi
done
exit $status
