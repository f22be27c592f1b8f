#!/usr/bin/env bash
# The figures flightlog's summary and batch forms are held to, measured on whole processes:
#  1. --summary of the default full flight against the text log of the same flight;
#  2. --batch --summary of 2,000 full-length flights (-j 2): wall time per flight against one
#     text run;
#  3. peak resident memory of that batch at 200 and at 2,000 flights (it must not grow);
#  4. --solve against one --summary of the same flight, for a solve that ends exact and one that
#     ends at a jump (which flies the most);
#  5. --sample of 100,000 lines and --dispersion of their 100,000 summaries against the
#     --batch --summary -j 2 that flies them (several minutes on 2 cores), and the dispersion's
#     peak resident memory against the 8 bytes a value it keeps.
# Run by hand, never by ctest:  bench/flightlog_figures.sh [build/bin/flightlog]
# Uses hyperfine when it is installed (Debian package `hyperfine`), otherwise a loop of runs
# timed by bash; memory comes from GNU time (`/usr/bin/time`, Debian package `time`).
set -euo pipefail

flightlog=$(realpath "${1:-build/bin/flightlog}")
flight=(32767 0.025 0.00138 20 7 0.25 2)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Mean wall seconds of one run of the command, its output thrown away.
mean_seconds() {
    local runs=20
    if command -v hyperfine >/dev/null; then
        hyperfine -N -w 3 -r "$runs" --export-json "$work/h.json" "$*" >/dev/null
        python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' \
            "$work/h.json"
    else
        local start end
        "$@" >/dev/null 2>&1
        start=$(date +%s%N)
        for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1; done
        end=$(date +%s%N)
        python3 -c "print(($end - $start) / 1e9 / $runs)"
    fi
}

grid() {  # N full-length flights, the horizontal speed varied so no two lines are alike
    awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "32767,0.025,0.00138,20,7,0.25,%g\n", 1 + i / 1000 }'
}

text=$(mean_seconds "$flightlog" "${flight[@]}")
summary=$(mean_seconds "$flightlog" --summary "${flight[@]}")
python3 -c "print(f'text log {$text*1e3:.1f} ms, --summary {$summary*1e3:.1f} ms, ratio {$summary/$text:.2f} (at most 0.5)')"

for n in 200 2000; do
    grid "$n" >"$work/grid$n"
    /usr/bin/time -f "%e %M" -o "$work/time$n" \
        "$flightlog" --batch --summary -j 2 <"$work/grid$n" >/dev/null
    read -r wall rss <"$work/time$n"
    python3 -c "print(f'--batch --summary -j 2, $n flights: {$wall:.2f} s, {$wall/$n*1e3:.2f} ms a flight, ratio to one text run {$wall/$n/$text:.3f} (at most 0.1), max RSS {$rss} KB')"
done

solve_args=(--target landing_time_s=5000 "${flight[@]}")
exact=$(mean_seconds "$flightlog" --solve probe_mass_g "${solve_args[@]}")
jump=$(mean_seconds "$flightlog" --solve probe_mass_g --target peak_altitude_m=1000 "${flight[@]}")
flights() { "$flightlog" --solve probe_mass_g --target "$1" "${flight[@]}" 2>&1 >/dev/null | grep -o '^flightlog: [0-9]* flights' | grep -o '[0-9]*'; }
python3 -c "print(f'--solve landing_time_s=5000: {$exact*1e3:.1f} ms, $(flights landing_time_s=5000) flights, ratio to --summary {$exact/$summary:.1f}; peak_altitude_m=1000 (a jump): {$jump*1e3:.1f} ms, $(flights peak_altitude_m=1000) flights, ratio {$jump/$summary:.1f} (at most 80)')"

lines=100000
/usr/bin/time -f "%e %M" -o "$work/sample" "$flightlog" --sample "$lines" --seed 1 \
    --vary gas_loss_g_m2_s=normal:10% "${flight[@]}" >"$work/flights"
/usr/bin/time -f "%e %M" -o "$work/batch" "$flightlog" --batch --summary -j 2 \
    <"$work/flights" >"$work/summaries"
/usr/bin/time -f "%e %M" -o "$work/dispersion" "$flightlog" --dispersion \
    <"$work/summaries" >/dev/null
read -r sample_s _ <"$work/sample"
read -r batch_s _ <"$work/batch"
read -r dispersion_s dispersion_kb <"$work/dispersion"
python3 -c "print(f'--sample $lines: {$sample_s:.2f} s, --dispersion: {$dispersion_s:.2f} s, the batch: {$batch_s:.1f} s; ratio {($sample_s + $dispersion_s)/$batch_s:.4f} (at most 0.05); dispersion max RSS {$dispersion_kb} KB for {$lines * 14 * 8 / 1024:.0f} KB of values')"
