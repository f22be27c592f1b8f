#!/usr/bin/env bash
# The figures flightlog's summary and batch forms are held to, measured on whole processes:
#  1. --summary of the default full flight against the text log of the same flight;
#  2. --batch --summary of 2,000 full-length flights (-j 2): wall time per flight against one
#     text run;
#  3. peak resident memory of that batch at 200 and at 2,000 flights (it must not grow).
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
