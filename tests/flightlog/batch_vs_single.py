#!/usr/bin/env python3
"""A small grid of flights through `flightlog --batch` must give exactly what the same flights
give run one by one, each line after its input line number.

Usage: batch_vs_single.py FLIGHTLOG FORM JOBS [--bad-line]
FORM is summary or csv. The grid has comments, blank lines, a CR LF line, a flight ended by a
limit of the model and, with --bad-line, two malformed lines: these must be named on standard
error with their line numbers, skipped, and make the exit status 1.
"""

import subprocess
import sys


def grid(with_bad_lines):
    lines = ["# steps,volume,gas loss,probe,envelope,k,vh0", ""]
    for volume in ("0.02", "0.025", "0.03"):
        for probe in ("5", "20", "60 g"):
            for steps in ("0", "700", "32767"):
                lines.append(",".join([steps, volume, "0.00138", probe, "7", "0.25", "2"]))
        lines.append("")
    lines.append("32767, 0.025, 0.3, 1, 1, 0.25, 2\r")  # the volume turns negative at 610
    lines.append("5,1e-30,0,0,0,1,0")
    if with_bad_lines:
        lines.insert(5, "100,0.025,0.00138,20,7,0.25")
        lines.insert(9, "32768,0.025,0.00138,20,7,0.25,2")
    return lines


def run(command, stdin=""):
    done = subprocess.run(command, input=stdin.encode(), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env={"LANG": "C"}, timeout=300)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def main():
    flightlog, form, jobs = sys.argv[1:4]
    with_bad_lines = "--bad-line" in sys.argv[4:]
    lines = grid(with_bad_lines)

    want_out, want_err, bad_numbers = "", [], []
    for number, line in enumerate(lines, start=1):
        text = line.rstrip("\r").strip()
        if not text or text.startswith("#"):
            continue
        fields = line.rstrip("\r").split(",")
        steps = fields[0].strip()
        if len(fields) != 7 or not steps.isdigit() or int(steps) > 32767:
            bad_numbers.append(number)
            continue
        code, out, err = run([flightlog, "--" + form] + [steps] + fields[1:])
        if code != 0:
            sys.exit("single run of line %d failed: %d %s" % (number, code, err))
        header, *rows = out.splitlines(keepends=True)
        want_out = want_out or "line," + header
        want_out += "".join("%d,%s" % (number, row) for row in rows)
        want_err += ["flightlog: line %d: %s" % (number, e[len("flightlog: "):])
                     for e in err.splitlines()]
    if not want_err:
        sys.exit("the grid lost its flight that ends at a limit")

    code, out, err = run([flightlog, "--batch", "--" + form, "-j", jobs], "\n".join(lines) + "\n")
    # -j far beyond the cores is warned about; the warning is no message of a flight.
    err_lines = [e for e in err.splitlines() if not e.startswith("flightlog: -j %s is more" % jobs)]
    problems = []
    if out != want_out:
        got, want = out.splitlines(), want_out.splitlines()
        first = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b),
                     min(len(got), len(want)))
        problems.append("output differs first at line %d:\n  batch:  %r\n  single: %r"
                        % (first + 1, got[first] if first < len(got) else "<end>",
                           want[first] if first < len(want) else "<end>"))
    bad_err = [e for e in err_lines if "stopped after second" not in e]
    stop_err = [e for e in err_lines if "stopped after second" in e]
    if stop_err != want_err:
        problems.append("limit messages differ:\n  batch:  %r\n  single: %r" % (stop_err, want_err))
    named = [e.split(":")[1].strip() for e in bad_err]
    if named != ["line %d" % n for n in bad_numbers]:
        problems.append("bad lines named %r, expected lines %r" % (bad_err, bad_numbers))
    want_code = 1 if bad_numbers else 0
    if code != want_code:
        problems.append("exit status %d, expected %d" % (code, want_code))
    if problems:
        sys.exit("\n".join(problems))
    print("%d input lines, %d output lines, %d bad lines; batch equals single runs"
          % (len(lines), len(out.splitlines()), len(bad_numbers)))


if __name__ == "__main__":
    main()
