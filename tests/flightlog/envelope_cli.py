#!/usr/bin/env python3
"""flightlog --envelope through the program itself.

  envelope_cli.py FLIGHTLOG exact EVERY WORKERS [to-landing]
      The envelope of a small set of lines (mixed STEPS, balloons that stop at the top of the
      atmosphere, one refused at its first second) at every EVERY-th second equals the
      nearest-rank percentiles worked out here from `flightlog --batch --csv` of the same lines,
      with the count of flights still flying; the header names N, the last second and K. With
      to-landing, --to-landing: each flight's rows only up to its landing_time_s of
      `flightlog --batch --summary`, and the header says so.
  envelope_cli.py FLIGHTLOG smallest
      Without --every, K is the smallest whose store of N x (STEPS // K + 1) x 64 bytes fits
      128 MiB, as the header says, and the rows are every K-th second.
  envelope_cli.py FLIGHTLOG parts EVERY|- PER_PART [to-landing]
      The lines cut into parts of PER_PART, each flown alone with --part N and --first-line,
      joined with --from-parts in a shuffled order: byte for byte the envelope of one go. A part
      given twice, a part cut short and a part missing are refused, and nothing is printed.
      With to-landing, every part and the one go with --to-landing; a part made without it
      does not join them.
"""
import math
import random
import re
import subprocess
import sys

STORE_BYTES = 128 << 20
QUANTITIES = ["altitude_m", "pressure_Pa", "temperature_C", "volume_l", "lift_g",
              "vertical_speed_m_s", "horizontal_speed_m_s", "distance_m"]
PERCENTS = [5, 25, 50, 75, 95]


def run(flightlog, *args, stdin=""):
    return subprocess.run([flightlog, *args], input=stdin, capture_output=True, text=True,
                          check=False)


def fail(message, result=None):
    print(f"FAIL: {message}", file=sys.stderr)
    if result is not None:
        print(f"exit status {result.returncode}\nstdout:\n{result.stdout[:2000]}"
              f"stderr:\n{result.stderr[:2000]}", file=sys.stderr)
    sys.exit(1)


def ok(result, what):
    if result.returncode != 0:
        fail(f"{what} failed", result)
    return result


def small_lines(all_steps=(6000, 6000, 4500, 900)):
    """Volumes from 0.02 to 0.2 m3 at the STEPS given in turn: the large balloons reach the top
    of the atmosphere and stop early, a comment and a blank line are passed over, and a balloon
    of 1e306 m3 is refused at its first second (only its launch counts)."""
    rng = random.Random(20261214)
    lines = ["# steps,volume,gas loss,probe,envelope,k,vh0", ""]
    for i in range(14):
        steps = all_steps[i % len(all_steps)]
        lines.append(f"{steps},{rng.uniform(0.02, 0.2)!r},{rng.uniform(0.0008, 0.002)!r},"
                     f"20,7,0.25,{rng.uniform(-3, 3)!r}")
    lines.append("6000,1e306,0.00138,20,7,0.25,2")
    return "".join(line + "\n" for line in lines)


def parse_envelope(text):
    lines = text.splitlines()
    header = re.fullmatch(r"# envelope: (\d+) flights?, seconds 0 to (\d+), every (\d+) s"
                          r"(?:, each to its landing)?", lines[0])
    if not header:
        fail(f"no header line: {lines[0]!r}")
    if lines[1] != "time_s,quantity,flights," + ",".join(f"p{p}" for p in PERCENTS):
        fail(f"not the envelope's columns: {lines[1]!r}")
    rows = {}
    for line in lines[2:]:
        fields = line.split(",")
        rows[(int(fields[0]), fields[1])] = (int(fields[2]), fields[3:])
    return tuple(map(int, header.groups())), rows


def nearest_rank(values, percent):
    ordered = sorted(values)
    return ordered[max(1, math.ceil(percent * len(ordered) / 100)) - 1]


def exact(flightlog, every, workers, to_landing=False):
    # At 6000 seconds each, two of the small balloons land.
    lines = small_lines((6000,) if to_landing else (6000, 6000, 4500, 900))
    csv = ok(run(flightlog, "--batch", "--csv", "-j", "2", stdin=lines), "--batch --csv")
    landings = {}
    if to_landing:
        summary = ok(run(flightlog, "--batch", "--summary", stdin=lines), "--batch --summary")
        header, *rows = summary.stdout.splitlines()
        at = header.split(",").index("landing_time_s")
        for row in rows:
            fields = row.split(",")
            if fields[at]:
                landings[int(fields[0])] = int(fields[at])
        if not landings:
            fail("no flight lands: the lines test nothing")
    by_second = {}
    for row in csv.stdout.splitlines()[1:]:
        fields = row.split(",")
        if int(fields[1]) > landings.get(int(fields[0]), math.inf):
            continue
        by_second.setdefault(int(fields[1]), []).append([float(v) for v in fields[2:]])
    flights = sum(1 for line in lines.splitlines() if line and not line.startswith("#"))
    steps = max(int(line.split(",")[0]) for line in lines.splitlines()
                if line and not line.startswith("#"))

    args = ["--envelope", "-j", workers] + (["--every", every] if every != "-" else [])
    args += ["--to-landing"] if to_landing else []
    result = run(flightlog, *args, stdin=lines)
    if result.stdout.splitlines()[0].endswith(", each to its landing") != to_landing:
        fail("the header does not say whether the flights end at their landing", result)
    if result.returncode != 0:
        fail("--envelope failed", result)
    # The balloon refused at once and the ones at the top of the atmosphere are named, as
    # --batch names them.
    if not re.search(r"^flightlog: line 17: stopped after second 0: ", result.stderr, re.M):
        fail("the flight refused at its first second is not named", result)
    (n, last, k), rows = parse_envelope(result.stdout)
    want_k = int(every) if every != "-" else 1
    if (n, last, k) != (flights, steps, want_k):
        fail(f"header says {n} flights to {last} every {k}, expected "
             f"{flights}, {steps}, {want_k}")
    seconds = list(range(0, steps + 1, k))
    if sorted({t for t, _ in rows}) != seconds or len(rows) != len(seconds) * len(QUANTITIES):
        fail("the rows are not every K-th second from 0 to the last, each quantity once")
    stopped_early = False
    for t in seconds:
        for q, name in enumerate(QUANTITIES):
            count, texts = rows[(t, name)]
            if t == 0:
                # The CSV has no launch row; every flight is there at its launch.
                if count != flights:
                    fail(f"second 0 of {name}: {count} flights")
                continue
            values = [row[q] for row in by_second.get(t, [])]
            if count != len(values):
                fail(f"second {t} {name}: {count} flights, the CSV has {len(values)}")
            stopped_early |= 0 < count < flights - 1
            if not values:
                if texts != [""] * len(PERCENTS):
                    fail(f"second {t} {name}: values where no flight flies: {texts}")
                continue
            want = [nearest_rank(values, p) for p in PERCENTS]
            if [float(v) for v in texts] != want:
                fail(f"second {t} {name}: {texts}, the CSV's percentiles are {want}")
    if not stopped_early:
        fail("no second where some flights had stopped: the lines test nothing")


def smallest(flightlog):
    lines = "".join(f"1000,{0.02 + i * 1e-6!r},0.00138,20,7,0.25,2\n" for i in range(3000))
    result = ok(run(flightlog, "--envelope", stdin=lines), "--envelope")
    (n, last, k), rows = parse_envelope(result.stdout)
    fits = [every for every in range(1, 1002) if n * (1000 // every + 1) * 64 <= STORE_BYTES]
    if (n, last, k) != (3000, 1000, fits[0]) or fits[0] < 2:
        fail(f"header says {n} flights to {last} every {k}; the smallest K that fits is "
             f"{fits[0]}")
    if sorted({t for t, _ in rows}) != list(range(0, 1001, k)):
        fail("the rows are not every K-th second")
    if any(count != 3000 for count, _ in rows.values()):
        fail("a flight that flew all its seconds left the count")


def parts(flightlog, every, per_part, to_landing=False):
    # Parts of lines with different STEPS share a K only when it is given; without, every line
    # has the same STEPS, as a sample's lines do.
    lines = (small_lines() if every != "-" else small_lines((6000,))).splitlines(keepends=True)
    extra = ["--every", every] if every != "-" else []
    extra += ["--to-landing"] if to_landing else []
    whole = ok(run(flightlog, "--envelope", *extra, stdin="".join(lines)), "one go")
    flights = sum(1 for line in lines if line.strip() and not line.startswith("#"))
    made = []
    for start in range(0, len(lines), per_part):
        result = run(flightlog, "--envelope", "--part", str(flights), "--first-line",
                     str(start + 1), "-j", "2", *extra, stdin="".join(lines[start:start + per_part]))
        if result.returncode != 0:
            fail(f"the part from line {start + 1} failed", result)
        if not result.stdout.startswith("# envelope part: "):
            fail("a part does not begin with its header line", result)
        made.append(result.stdout)
    order = list(range(len(made)))
    random.Random(per_part).shuffle(order)
    joined = run(flightlog, "--envelope", "--from-parts",
                 stdin="".join(made[i] for i in order))
    if joined.returncode != 0 or joined.stdout != whole.stdout:
        fail("the joined parts are not the envelope of one go", joined)

    def refused(text, what, pattern):
        result = run(flightlog, "--envelope", "--from-parts", stdin=text)
        if result.returncode != 1 or result.stdout or not re.search(pattern, result.stderr):
            fail(f"{what}: not refused as /{pattern}/", result)

    if len(made) > 1:
        refused("".join(made + made[-1:]), "a part given twice", "overlap|more than")
        refused("".join(made[:-1]), "a part missing", r"the parts hold \d+ of the \d+ flights")
    refused("".join(made)[:-len("# end of part\n")], "the last part cut short", "cut short")
    if to_landing and len(made) > 1:
        other = ["--every", every] if every != "-" else []
        start = len(lines) - per_part
        unlike = ok(run(flightlog, "--envelope", "--part", str(flights), "--first-line",
                        str(start + 1), *other, stdin="".join(lines[start:])), "a part without")
        refused("".join(made[:-1]) + unlike.stdout, "a part made without --to-landing",
                "parts join when made alike with or without --to-landing")
    big = max(range(len(made)), key=lambda i: len(made[i]))
    rows = made[big].splitlines(keepends=True)
    refused("".join(made[:big] + rows[:5] + rows[6:] + made[big + 1:]),
            "a row missing within a flight", "not together and in time order")

    def with_row(at, text):
        return "".join(made[:big] + rows[:at] + [text] + rows[at + 1:] + made[big + 1:])

    fields = [row.rstrip("\n").split(",") for row in rows]
    line, second, *values = fields[5]
    refused(with_row(5, ",".join([line, second, "nan", *values[1:]]) + "\n"),
            "a row with nan", "line \\d+: a field is nan")
    # A row moved to a second between two reported ones of its flight.
    for at in range(2, len(fields) - 1):
        here, after = fields[at], fields[at + 1]
        if len(after) > 2 and here[0] == after[0] and int(after[1]) - int(here[1]) > 1:
            refused(with_row(at + 1, ",".join([after[0], str(int(here[1]) + 1), *after[2:]]) + "\n"),
                    "a row at a second the part does not report",
                    "is not a second the part reports")
            break

def main():
    flightlog, case, *rest = sys.argv[1:]
    if case == "exact":
        exact(flightlog, rest[0], rest[1], rest[2:] == ["to-landing"])
    elif case == "smallest":
        smallest(flightlog)
    elif case == "parts":
        parts(flightlog, rest[0], int(rest[1]), rest[2:] == ["to-landing"])
    else:
        fail(f"unknown case {case}")
    print("ok")


if __name__ == "__main__":
    main()
