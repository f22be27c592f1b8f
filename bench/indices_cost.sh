#!/usr/bin/env bash
# The Sobol indices' share of a sensitivity study: Saltelli's design for all six launch inputs at
# N = 8,192 (65,536 flights of the window's default launch, flown to the last second), flown by
# --batch --summary, against --indices with its 1,000 bootstrap resamples over their summaries.
# The indices must add at most 5 % to the batch. CPU seconds (user + system) are compared, which
# other work on a shared machine does not inflate; the wall seconds are printed too.
# Run by hand, never by ctest:  bench/indices_cost.sh [build/bin/flightlog] [N] [STEPS]
# Needs GNU time (`/usr/bin/time`, Debian package `time`).
set -euo pipefail

flightlog=$(realpath "${1:-build/bin/flightlog}")
samples=${2:-8192}
steps=${3:-32767}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$flightlog" --sensitivity "$samples" --seed 1 --vary volume_m3=uniform:2% \
    --vary gas_loss_g_m2_s=normal:10% --vary probe_mass_g=normal:5% \
    --vary envelope_mass_g=normal:5% --vary speed_per_gram_m_s_g=uniform:5% \
    --vary horizontal_speed_m_s=normal:0.5 "$steps" 0.025 0.00138 20 7 0.25 2 >"$work/design"
echo "design lines: $(wc -l <"$work/design")"

/usr/bin/time -o "$work/batch_time" -f '%e %U %S' \
    "$flightlog" --batch --summary <"$work/design" >"$work/summaries" 2>/dev/null || true
/usr/bin/time -o "$work/indices_time" -f '%e %U %S' \
    "$flightlog" --indices --bootstrap 1000 <"$work/summaries" >"$work/indices" 2>/dev/null
read -r batch_wall batch_user batch_system <"$work/batch_time"
read -r indices_wall indices_user indices_system <"$work/indices_time"
awk -v bw="$batch_wall" -v bu="$batch_user" -v bs="$batch_system" -v iw="$indices_wall" \
    -v iu="$indices_user" -v is="$indices_system" 'BEGIN {
    printf "batch:   %.2f s wall, %.2f s CPU\n", bw, bu + bs
    printf "indices: %.2f s wall, %.2f s CPU\n", iw, iu + is
    printf "indices / batch: %.2f %% of the CPU, %.2f %% of the wall time\n",
        100 * (iu + is) / (bu + bs), 100 * iw / bw
}'
head -3 "$work/indices"
