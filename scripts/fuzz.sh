#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, with clang) into build-fuzz/ and fuzzes each named target
# (all when none is named) for SECONDS, one after the other.
#   scripts/fuzz.sh SECONDS [TARGET...]
# Each target starts from the committed seeds in fuzz/corpus/<target>/ and keeps what it learns
# in build-fuzz/corpus/<target>/, so the committed corpus stays small. An input that crashes,
# leaks, times out or fails a check is copied to fuzz/regressions/<target>/, where the replay
# tests (tests/fuzz_regress) pick it up; the script then exits non-zero.
# FUZZ_NO_BUILD=1 skips the build, for running several targets side by side off one build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-fuzz
all_targets=(fuzz_read_number fuzz_read_whole_number fuzz_flight fuzz_run_control fuzz_batch_line
    fuzz_flight_file fuzz_overlay_csv fuzz_envelope_parts)

if (($# < 1)) || ! [[ $1 =~ ^[0-9]+$ ]]; then
    echo "usage: $0 SECONDS [TARGET...]" >&2
    exit 2
fi
seconds=$1
shift
targets=("$@")
((${#targets[@]} > 0)) || targets=("${all_targets[@]}")

# Longest input worth trying per target: a number, a short edit, six fields, an event script,
# a batch line (past its 65536-byte cap the reader never sees it), a flight file, a measured
# CSV of a few hundred rows and an envelope's parts of a few flights.
declare -A max_len=(
    [fuzz_read_number]=256
    [fuzz_read_whole_number]=64
    [fuzz_flight]=512
    [fuzz_run_control]=2048
    [fuzz_batch_line]=1024
    [fuzz_flight_file]=8192
    [fuzz_overlay_csv]=16384
    [fuzz_envelope_parts]=16384
)
for t in "${targets[@]}"; do
    [[ -n ${max_len[$t]:-} ]] || { echo "unknown target: $t" >&2; exit 2; }
done

if [[ ${FUZZ_NO_BUILD:-0} != 1 ]]; then
    if [[ ! -f $build/CMakeCache.txt ]]; then
        cmake -S "$here/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++
    fi
    cmake --build "$build" --parallel "${JOBS:-2}" --target "${targets[@]}"
fi

# A small quarantine: a full flight allocates on every row, and the default 256 MB of freed
# blocks costs more in page faults than the long reach buys for use-after-free.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:quarantine_size_mb=32"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

status=0
for t in "${targets[@]}"; do
    work=$build/corpus/$t
    artifacts=$build/artifacts/$t
    log=$build/logs/$t.log
    rm -rf "$artifacts"
    mkdir -p "$work" "$artifacts" "$build/logs"
    echo "== $t: ${seconds}s (log: $log)" >&2
    # libFuzzer reports every new input; the log keeps that, the terminal gets the summary.
    # A full-length flight takes well under a second even instrumented; 30 s is a hang.
    if "$build/bin/$t" "$work" "$here/fuzz/corpus/$t" \
        -max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=30 -rss_limit_mb=2048 \
        -dict="$here/fuzz/numbers.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
        >"$log" 2>&1; then
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )' "$log" >&2 || true
        continue
    fi
    tail -n 80 "$log" >&2
    status=1
    mkdir -p "$here/fuzz/regressions/$t"
    for crash in "$artifacts"/*; do
        [[ -f $crash ]] || continue
        cp -n "$crash" "$here/fuzz/regressions/$t/"
        echo "$t: kept $(basename "$crash") in fuzz/regressions/$t/" >&2
    done
done
exit "$status"
