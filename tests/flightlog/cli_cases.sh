#!/usr/bin/env bash
# Runs flightlog once and checks its exit status, standard error and standard output.
#   cli_cases.sh FLIGHTLOG STDIN STATUS STDERR_REGEX STDOUT ARGS...
# STDIN: none   - /dev/null
#        folder - a directory, which cannot be read
#        closed - no standard input at all
#        bom    - one flight after a UTF-8 byte order mark, CR LF line end
#        huge   - one flight launched at 1e306 m3
#        summaries - two batches' summary output joined, headers and all, with line 4 bad
#        novalues - a summary's header and line, then a line of the right form with no values
#        longline - a flight, a line of 3,000,000 bytes, a flight
#        endless  - 3 MB of digits without a line end
#        flightfile - nothing, but flight.korvella (with a spread), bad.korvella (not JSON), and
#                     fifo.korvella (a FIFO nothing writes to) and folder.korvella (a folder) in
#                     the folder flightlog runs in
# STDERR_REGEX is matched against the whole of standard error ("-": must be empty).
# STDOUT: "-" empty; "~REGEX" some line matches; "=ARGS" equal to a run with those arguments.
# No field of standard output may be inf or nan, whatever the case.
set -euo pipefail

flightlog=$1 input=$2 want_status=$3 want_err=$4 want_out=$5
shift 5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $input in
    none | closed | folder) : >"$work/in" ;;
    bom) printf '\xef\xbb\xbf2,0.025,0.00138,20,7,0.25,2\r\n' >"$work/in" ;;
    huge) printf '2,1e306,0.00138,20,7,0.25,2\n' >"$work/in" ;;
    summaries)
        printf '2,0.025,0.00138,20,7,0.25,2\n20,0.025,0.00138,20,7,0.25,2\n' |
            "$flightlog" --batch --summary -j 1 >"$work/in"
        printf '3,0.025\n' >>"$work/in"
        printf '32767,0.025,0.00138,5,7,0.25,2\n' | "$flightlog" --batch --summary -j 1 --first-line 4 \
            >>"$work/in" 2>/dev/null
        ;;
    novalues)
        "$flightlog" --summary 2 0.025 0.00138 20 7 0.25 2 >"$work/in"
        printf '9,,,,,,,,steps,,,,,,,\n' >>"$work/in"
        ;;
    longline | endless)
        [[ $input == longline ]] && printf '2,0.025,0.00138,20,7,0.25,2\n' >"$work/in"
        head -c 3000000 /dev/zero | tr '\0' 1 >>"$work/in"
        [[ $input == longline ]] && printf '\n2,0.025,0.00138,20,7,0.25,2\n' >>"$work/in"
        ;;
    flightfile)
        : >"$work/in"
        cat >"$work/flight.korvella" <<'EOF'
{"format": "korvella-flight", "version": 1,
 "inputs": {"volume_m3": "0.025", "gas_loss_g_m2_s": 0.00138, "probe_mass_g": " 20g",
            "envelope_mass_g": "7", "speed_per_gram_m_s_g": "0,25", "horizontal_speed_m_s": "-2"},
 "spread": {"n": 4, "seed": 11, "vary": {"probe_mass_g": "normal:5%", "volume_m3": "uniform:2%"}}}
EOF
        printf '{"format": "korvella-flight",\n' >"$work/bad.korvella"
        mkfifo "$work/fifo.korvella"
        mkdir "$work/folder.korvella"
        ;;
    *) echo "unknown input $input" >&2; exit 2 ;;
esac
cd "$work"

status=0
case $input in
    folder) "$flightlog" "$@" <"$work" >"$work/out" 2>"$work/err" || status=$? ;;
    closed) "$flightlog" "$@" <&- >"$work/out" 2>"$work/err" || status=$? ;;
    *) "$flightlog" "$@" <"$work/in" >"$work/out" 2>"$work/err" || status=$? ;;
esac

err=$(cat "$work/err")
echo "flightlog $*: exit status $status; stderr: ${err:-<empty>}"
fail() { echo "FAIL: $*" >&2; head -5 "$work/out" >&2; exit 1; }

[[ $status == "$want_status" ]] || fail "expected exit status $want_status"
if [[ $want_err == "-" ]]; then
    [[ -z $err ]] || fail "expected nothing on stderr"
else
    [[ $err =~ $want_err ]] || fail "stderr does not match $want_err"
fi
case $want_out in
    -) [[ ! -s $work/out ]] || fail "expected nothing on stdout" ;;
    "~"*) grep -Eq -- "${want_out#"~"}" "$work/out" || fail "no line of stdout matches ${want_out#"~"}" ;;
    =*)
        read -r -a same <<<"${want_out#=}"
        "$flightlog" "${same[@]}" <"$work/in" >"$work/same" 2>/dev/null
        cmp -s "$work/out" "$work/same" || fail "stdout differs from flightlog ${same[*]}"
        ;;
    *) echo "unknown stdout check $want_out" >&2; exit 2 ;;
esac
if grep -Eiq '(^|,)[+-]?(inf|nan)(,|$)' "$work/out"; then fail "inf or nan on stdout"; fi
