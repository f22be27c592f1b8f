#!/usr/bin/env python3
"""--indices over the summaries of a small Saltelli design flown by the program itself.

    indices_cli.py FLIGHTLOG GAP STATUS STDERR STDOUT [OPTION ...]

GAP "gap" leaves the design's line 3 out; STDERR and STDOUT are regular expressions that
standard error and one line of standard output must match ("-": nothing there)."""
import re
import subprocess
import sys

flightlog, gap, status, want_err, want_out, *options = sys.argv[1:]
lines = subprocess.run(
    [flightlog, "--sensitivity", "16", "--seed", "3", "--vary", "probe_mass_g=normal:5%",
     "--vary", "horizontal_speed_m_s=normal:1", "3000", "0.025", "0.00138", "20", "7", "0.25",
     "2"], check=True, capture_output=True).stdout
summaries = subprocess.run([flightlog, "--batch", "--summary", "-j", "2"], input=lines,
                           check=True, capture_output=True).stdout
if gap == "gap":
    summaries = b"".join(line for line in summaries.splitlines(True)
                         if not line.startswith(b"3,"))
run = subprocess.run([flightlog, "--indices", *options], input=summaries, capture_output=True)
err = run.stderr.decode()
out = run.stdout.decode()
print(f"flightlog --indices {' '.join(options)}: exit status {run.returncode}; stderr: {err}")
failures = []
if run.returncode != int(status):
    failures.append(f"expected exit status {status}")
if want_err == "-" and err:
    failures.append("expected nothing on stderr")
if want_err != "-" and not re.search(want_err.replace("\\n", "\n"), err):
    failures.append(f"stderr does not match {want_err}")
if want_out == "-" and out:
    failures.append("expected nothing on stdout")
if want_out != "-" and not any(re.search(want_out, line) for line in out.splitlines()):
    failures.append(f"no line of stdout matches {want_out}")
for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
sys.exit(1 if failures else 0)
