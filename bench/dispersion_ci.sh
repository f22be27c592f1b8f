#!/usr/bin/env bash
# --dispersion --ci LEVEL (and --prob) against --dispersion alone, over the same 100,000 summary
# lines: the intervals must cost at most 1.2 times the plain table. The lines are flights of 600
# seconds, so that making them takes seconds; the dispersion's work does not depend on it.
# Run by hand, never by ctest:  bench/dispersion_ci.sh [build/bin/flightlog]
set -euo pipefail

flightlog=$(realpath "${1:-build/bin/flightlog}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$flightlog" --sample 100000 --seed 1 --vary probe_mass_g=normal:10% \
    --vary gas_loss_g_m2_s=uniform:20% --vary volume_m3=normal:5% 600 0.025 0.00138 20 7 0.25 2 |
    "$flightlog" --batch --summary -j 2 >"$work/summaries" 2>/dev/null || true
echo "summary lines: $(($(wc -l <"$work/summaries") - 1))"

# The median wall seconds, and CPU seconds (user + system, which other work on a shared machine
# does not inflate), of 7 runs of each form, taken in turns so that all see the same load.
# CPU time needs GNU time (`/usr/bin/time`, Debian package `time`).
runs=7
declare -A times cpu
forms=("plain:--dispersion" "ci:--dispersion --ci 0.95"
    "ci_prob:--dispersion --ci 0.95 --prob peak_altitude_m>=400 --prob landing_time_s<=300")
for ((r = 0; r < runs; r++)); do
    for form in "${forms[@]}"; do
        name=${form%%:*}
        read -r -a args <<<"${form#*:}"
        /usr/bin/time -o "$work/time" -f '%e %U %S' "$flightlog" "${args[@]}" \
            <"$work/summaries" >/dev/null
        read -r wall user system <"$work/time"
        times[$name]+="$wall "
        cpu[$name]+="$(echo "$user + $system" | bc) "
    done
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | sed -n "$(((runs + 1) / 2))p"; }
plain=$(median "${times[plain]}")
plain_cpu=$(median "${cpu[plain]}")
for form in "${forms[@]}"; do
    name=${form%%:*}
    m=$(median "${times[$name]}")
    c=$(median "${cpu[$name]}")
    printf '%-8s wall %.2f s (ratio %.3f)  cpu %.2f s (ratio %.3f)  %s\n' "$name" "$m" \
        "$(echo "$m / $plain" | bc -l)" "$c" "$(echo "$c / $plain_cpu" | bc -l)" "${form#*:}"
done
