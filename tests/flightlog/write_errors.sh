#!/usr/bin/env bash
# Runs flightlog into one kind of sink and checks its exit status and standard error.
#   write_errors.sh FLIGHTLOG FORM SINK STATUS STDERR_REGEX
# FORM: text | csv | summary | batch_summary | batch_csv (the batch forms read a generated grid)
#       | solve | sample | dispersion (which reads a batch's summaries)
# SINK: full  - /dev/full, every write fails with ENOSPC
#       fsize - a regular file under `ulimit -f 16`, SIGXFSZ at its default (flightlog ignores
#               it itself): writes fail with EFBIG past 16 KiB; what did get written must be
#               the start of the real output
#       fsize0 - the same under `ulimit -f 0`, for the forms whose output is under 16 KiB
#       file  - a regular file without limits (the control: the same run succeeds)
#       pipe  - a reader that takes 100 bytes and goes away: SIGPIPE's default, nothing on stderr
set -euo pipefail

flightlog=$1 form=$2 sink=$3 want_status=$4 want_err=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

flight=(32767 0.025 0.00138 20 7 0.25 2)
case $form in
    text) args=("${flight[@]}") ;;
    csv) args=(--csv "${flight[@]}") ;;
    summary) args=(--summary "${flight[@]}") ;;
    batch_summary | batch_csv)
        args=(--batch "--${form#batch_}" -j 2)
        for i in $(seq 1 300); do echo "200,0.025,0.00138,$i,7,0.25,2"; done >"$work/in"
        ;;
    solve) args=(--solve probe_mass_g --target landing_time_s=5000 "${flight[@]}") ;;
    sample) args=(--sample 5000 --seed 1 --vary probe_mass_g=normal:1 "${flight[@]}") ;;
    dispersion)
        args=(--dispersion)
        for i in $(seq 1 50); do echo "200,0.025,0.00138,$i,7,0.25,2"; done |
            "$flightlog" --batch --summary -j 2 >"$work/in" 2>/dev/null
        ;;
    *) echo "unknown form $form" >&2; exit 2 ;;
esac
[[ -f $work/in ]] || : >"$work/in"

# The whole output, for the partial file to be compared with.
"$flightlog" "${args[@]}" <"$work/in" >"$work/whole" 2>/dev/null

status=0
case $sink in
    full) "$flightlog" "${args[@]}" <"$work/in" >/dev/full 2>"$work/err" || status=$? ;;
    fsize | fsize0)
        blocks=16
        [[ $sink == fsize0 ]] && blocks=0
        # Standard error goes through a pipe: a file would be under the limit too.
        set +o pipefail
        (ulimit -f "$blocks"; exec "$flightlog" "${args[@]}" 2>&1 >"$work/out") <"$work/in" |
            cat >"$work/err"
        status=${PIPESTATUS[0]}
        set -o pipefail
        size=$(stat -c %s "$work/out")
        if ((size > blocks * 1024)); then echo "FAIL: $size bytes written past the limit" >&2; exit 1; fi
        if ! cmp -s -n "$size" "$work/out" "$work/whole"; then
            echo "FAIL: the bytes written are not the start of the output" >&2; exit 1
        fi
        ;;
    file)
        "$flightlog" "${args[@]}" <"$work/in" >"$work/out" 2>"$work/err" || status=$?
        if ! cmp -s "$work/out" "$work/whole"; then echo "FAIL: output differs" >&2; exit 1; fi
        ;;
    pipe)
        set +o pipefail
        "$flightlog" "${args[@]}" <"$work/in" 2>"$work/err" | head -c 100 >/dev/null
        status=${PIPESTATUS[0]}
        ;;
    *) echo "unknown sink $sink" >&2; exit 2 ;;
esac

err=$(cat "$work/err")
echo "exit status $status; stderr: ${err:-<empty>}"
if [[ $status != "$want_status" ]]; then
    echo "FAIL: expected exit status $want_status" >&2
    exit 1
fi
if [[ $want_err == "-" ]]; then
    [[ -z $err ]] || { echo "FAIL: expected nothing on stderr" >&2; exit 1; }
elif ! [[ $err =~ $want_err ]]; then
    echo "FAIL: stderr does not match $want_err" >&2
    exit 1
fi
