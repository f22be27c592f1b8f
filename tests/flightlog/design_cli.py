#!/usr/bin/env python3
"""flightlog's --solve and --sample through the program itself.

  design_cli.py FLIGHTLOG solve EXPECT INPUT COLUMN=VALUE WITHIN STEPS V1 ... V6
      EXPECT is exact, jump or none; WITHIN is LOW:HIGH or "-". The answer is checked by flying
      it again with --summary: the solved line must be that summary to the byte, and its column
      must meet VALUE (exact) or the two neighbouring inputs' columns lie on either side of it
      (jump). "none" must exit 1 with the range seen and nothing on standard output. Every solve
      must report at most 79 flights.
  design_cli.py FLIGHTLOG sample
      The same seed gives the same bytes on every run, and parts made alone with --skip join
      into the whole.
"""
import math
import re
import subprocess
import sys

INPUTS = ["volume_m3", "gas_loss_g_m2_s", "probe_mass_g", "envelope_mass_g",
          "speed_per_gram_m_s_g", "horizontal_speed_m_s"]


def run(flightlog, *args):
    return subprocess.run([flightlog, *args], capture_output=True, text=True, check=False)


def fail(message, result=None):
    print(f"FAIL: {message}", file=sys.stderr)
    if result is not None:
        print(f"exit status {result.returncode}\nstdout:\n{result.stdout}stderr:\n{result.stderr}",
              file=sys.stderr)
    sys.exit(1)


def column_value(text):
    return math.inf if text == "" else float(text)


def solve(flightlog, expect, input_name, target, within, values):
    args = ["--solve", input_name, "--target", target]
    if within != "-":
        args += ["--within", *within.split(":")]
    result = run(flightlog, *args, *values)
    print(f"flightlog {' '.join(args + values)}\n{result.stdout}{result.stderr}")
    flown = re.search(r"^flightlog: (\d+) flights? flown$", result.stderr, re.M)
    if not flown or not 1 <= int(flown.group(1)) <= 79:
        fail("no count of flights flown, or more than 79", result)

    if expect == "none":
        if result.returncode != 1 or result.stdout:
            fail("expected exit status 1 and nothing on standard output", result)
        if not re.search(r"stays from \S+ to \S+ for " + input_name + r" from \S+ to \S+: "
                         r"no value searched gives", result.stderr):
            fail("standard error does not name the range seen", result)
        return

    if result.returncode != 0:
        fail("expected exit status 0", result)
    lines = result.stdout.splitlines()
    summary_header = run(flightlog, "--summary", *values).stdout.splitlines()[0]
    if lines[0] != "solved," + summary_header:
        fail("the header is not `solved,` and the summary's header", result)
    column_name, wanted = target.split("=")
    position = summary_header.split(",").index(column_name)
    where = INPUTS.index(input_name)
    rows = lines[1:]
    labels = [row.split(",", 1)[0] for row in rows]
    if expect == "exact" and labels != ["exact"]:
        fail("expected one line, `exact`", result)
    if expect == "jump" and labels not in (["below", "above"], ["above", "below"]):
        fail("expected two lines, `below` and `above`", result)

    found = []
    for row in rows:
        label, line = row.split(",", 1)
        fields = line.split(",")
        again = values.copy()
        again[1 + where] = fields[where]
        flown_again = run(flightlog, "--summary", *again)
        if flown_again.stdout.splitlines()[1] != line:
            fail(f"flying {input_name} = {fields[where]} again gives\n"
                 f"{flown_again.stdout.splitlines()[1]}", result)
        value = column_value(fields[position])
        side = "exact" if value == float(wanted) else "below" if value < float(wanted) else "above"
        if side != label:
            fail(f"{column_name} = {fields[position]} is not `{label}` of {wanted}", result)
        found.append(float(fields[where]))
    if expect == "jump":
        if math.nextafter(found[0], found[1]) != found[1]:
            fail(f"{found[0]!r} and {found[1]!r} are not neighbouring doubles", result)
        if "exactly" not in result.stderr:
            fail("standard error does not say that no input meets the target exactly", result)


def sample(flightlog):
    base = ["--seed", "987654321", "--vary", "gas_loss_g_m2_s=normal:10%",
            "--vary", "probe_mass_g=uniform:19:21", "--vary", "volume_m3=uniform:2%",
            "32767", "0.025", "0.00138", "20", "7", "0.25", "2"]
    whole = run(flightlog, "--sample", "1000", *base)
    if whole.returncode != 0 or whole.stderr or len(whole.stdout.splitlines()) != 1000:
        fail("--sample 1000 did not print 1000 lines cleanly", whole)
    if run(flightlog, "--sample", "1000", *base).stdout != whole.stdout:
        fail("two runs with one seed differ")
    parts = "".join(run(flightlog, "--sample", str(count), "--skip", str(skip), *base).stdout
                    for skip, count in ((0, 1), (1, 332), (333, 600), (933, 67)))
    if parts != whole.stdout:
        fail("parts made with --skip do not join into the whole")
    other = run(flightlog, "--sample", "1000", "--seed", "987654322", *base[2:])
    if other.stdout == whole.stdout:
        fail("another seed gives the same lines")
    batch = subprocess.run([flightlog, "--batch", "--summary"], input=whole.stdout,
                           capture_output=True, text=True, check=False)
    if batch.returncode != 0 or len(batch.stdout.splitlines()) != 1001:
        fail("the batch does not take the sample as it is", batch)
    print("1000 sample lines: the same on every run, and made in parts alone")


def main():
    flightlog, mode = sys.argv[1], sys.argv[2]
    if mode == "solve":
        expect, input_name, target, within = sys.argv[3:7]
        solve(flightlog, expect, input_name, target, within, sys.argv[7:])
    elif mode == "sample":
        sample(flightlog)
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
