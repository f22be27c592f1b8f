#!/usr/bin/env bash
# Re-measures every figure the project states, each several times, and writes it into
# docs/performance.md, the one page that gives figures, as the median and range of those runs
# beside the command that gives it. A ratio is taken within each run (both sides measured in the
# same run, one right after the other) and only then summarised over the runs. Each part is a
# section of the page of its own, dated and with the machine's load: running some parts rewrites
# their sections and leaves the others as their last run wrote them.
#
#   bench/figures.sh [--quick] [--runs N] [--bin DIR] [--page FILE] [PART...]
#
# PART is any of model, window, save, memory, plot, overlay, flightlog, input, python, spread,
# dispersion_ci, envelope, sensitivity, dask, report (all of them by default):
#   model      bench_model: one simulated second and its row; bench_power: the model's power
#              against the C library's
#   window     bench_tick and pace: a tick by log length, the rows kept up at 1 ms, a whole flight
#   save       bench_save and pace --save-every-ms: a save's cost and how long it holds the window
#   memory     paste_memory and flight_memory: resident memory of large pastes and long flights
#   plot       bench_plot and pace --plot/--readout: redraws, a zoom step, the pace with the plot
#   overlay    bench_overlay: opening a flight file, reading a whole flight's CSV to lay over
#   flightlog  flightlog's forms as whole processes: --summary, --batch (time and memory),
#              --solve, --sample and --dispersion
#   input      flightlog's peak memory for a 300 MB line and for input without line ends
#   python     bench/bench_python.py: korvella.fly and korvella.batch against the C++ and
#              flightlog (needs the module built, build/python)
#   spread     spread_figures and pace --spread: the spread window against flightlog's batch,
#              the wait of a click while spreads run beside a flight, their peak memory
#   dispersion_ci  bench/dispersion_ci.sh: --dispersion --ci and --prob against --dispersion
#   envelope   flightlog --envelope's peak memory and K by flights and STEPS
#   sensitivity  qmc_convergence and bench/indices_cost.sh: the quasi-random spread's error
#              against plain draws', the Sobol indices' cost against their flights' batch;
#              spread_figures --what-matters: the wait of a click while «Что важнее» runs
#   dask       bench/bench_dask.py: korvella.batch on a two-worker Dask LocalCluster against
#              flightlog -j 2 (needs the module built and python3-distributed)
#   report     bench_report: a whole flight's printed report, flown and drawn into a PDF
# --runs N repeats each measurement N times (default 5). --quick is for trying the script, not
# for figures: 2 runs, short flights and small batches, Google Benchmark's shortest timing; it
# writes no page unless --page names one. --bin DIR names the programs' folder (default
# build/bin), built in Release with debug information (the default preset). --page FILE names
# the page (default docs/performance.md). A full run takes well over an hour on 2 cores; every
# part prints its rows as soon as it is done, and the page is written after each part.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec python3 - "$here" "$@" <<'PY'
import json, os, re, shlex, statistics, subprocess, sys, tempfile, time

here = sys.argv[1]
args = sys.argv[2:]
parts_all = ["model", "window", "save", "memory", "plot", "overlay", "flightlog", "input", "python",
             "spread", "dispersion_ci", "envelope", "sensitivity", "dask", "report"]
quick = False
runs = None
bin_dir = os.path.join(os.path.dirname(here), "build", "bin")
page = None
parts = []
while args:
    a = args.pop(0)
    if a == "--quick":
        quick = True
    elif a == "--runs" and args:
        runs = int(args.pop(0))
    elif a == "--bin" and args:
        bin_dir = args.pop(0)
    elif a == "--page" and args:
        page = os.path.abspath(args.pop(0))
    elif a in parts_all:
        parts.append(a)
    else:
        sys.exit(f"usage: bench/figures.sh [--quick] [--runs N] [--bin DIR] [--page FILE] [{'|'.join(parts_all)}]...")
runs = runs or (2 if quick else 5)
if page is None and not quick:
    page = os.path.join(os.path.dirname(here), "docs", "performance.md")
parts = parts or parts_all
bin_dir = os.path.abspath(bin_dir)
work = tempfile.mkdtemp(prefix="figures.")
env = dict(os.environ)
if not env.get("DISPLAY") and not env.get("WAYLAND_DISPLAY"):
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
env["LC_ALL"] = "C.UTF-8"
# The plot window remembers its quantity and place; measurements must not read or change the
# user's settings.
env["XDG_CONFIG_HOME"] = os.path.join(work, "config")


def program(name):
    return os.path.join(bin_dir, name)


def show(command):
    """The command as the page writes it: build/bin/... and bench/... relative to the source tree."""
    words = []
    for w in command:
        if w.startswith(bin_dir + "/"):
            w = "build/bin/" + w[len(bin_dir) + 1:]
        elif w.startswith(here + "/"):
            w = "bench/" + w[len(here) + 1:]
        words.append(shlex.quote(w))
    return " ".join(words)


def run(command, stdin=None, stdout=subprocess.DEVNULL):
    """Runs a command under GNU time; returns (wall seconds, peak resident MB, its stdout)."""
    timing = os.path.join(work, "time")
    out = os.path.join(work, "out")
    with open(stdin or os.devnull, "rb") as inp, open(out, "wb") as o:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", timing] + command, stdin=inp,
                       stdout=o if stdout is None else stdout, stderr=subprocess.DEVNULL,
                       env=env, check=True)
        wall = time.perf_counter() - start
    kb = open(timing).read().split()[-1]
    text = open(out, encoding="utf-8", errors="replace").read() if stdout is None else ""
    return wall, int(kb) / 1024, text


def keyed(text):
    """key=value pairs of a program's report, as floats where they read as numbers."""
    values = {}
    for word in text.split():
        if "=" in word:
            k, _, v = word.partition("=")
            try:
                values[k] = float(v)
            except ValueError:
                pass
    return values


def gbench(command):
    """Runs a Google Benchmark program; returns {name: entry} with times in ms."""
    out = os.path.join(work, "gbench.json")
    extra = ["--benchmark_min_time=0.05"] if quick else []
    subprocess.run(command + extra + [f"--benchmark_out={out}", "--benchmark_out_format=json"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    entries = {}
    for b in json.load(open(out))["benchmarks"]:
        b = dict(b)
        b["ms"] = b["real_time"] * scale[b["time_unit"]]
        # "BM_Tick/0/iterations:5000" is BM_Tick/0 here; aggregates keep their "_median".
        entries[re.sub(r"/(iterations|min_time|repeats):[^/_]*", "", b["name"])] = b
    return entries


def mean_wall(command, times):
    """Mean wall seconds of `times` runs of a quick command, output thrown away."""
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    start = time.perf_counter()
    for _ in range(times):
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                       check=True)
    return (time.perf_counter() - start) / times


def number(x, digits=None):
    if x == 0:
        return "0"
    a = abs(x)
    if digits is None:
        digits = 3 if a < 10 else (2 if a < 100 else (1 if a < 1000 else 0))
    text = f"{x:,.{digits}f}" if a >= 0.01 else f"{x:.2g}"
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def figure(values, unit="", digits=None):
    """median (min to max), as the page gives a figure."""
    unit = f" {unit}" if unit else ""
    med = statistics.median(values)
    if len(values) == 1:
        return f"{number(med, digits)}{unit} (one run)"
    return (f"{number(med, digits)}{unit} "
            f"({number(min(values), digits)} to {number(max(values), digits)})")


def repeat(measure):
    """Runs measure() `runs` times; returns {key: [values]} over the runs."""
    collected = {}
    for i in range(runs):
        for k, v in measure().items():
            collected.setdefault(k, []).append(v)
        print(f"  ... run {i + 1} of {runs} done", file=sys.stderr, flush=True)
    return collected


section = []  # the current part's Markdown, written into the page when the part is done


def say(text):
    """A line of the part's section: printed at once, and kept for the page."""
    print(text, flush=True)
    section.append(text)


def rows(title, table, about=None):
    say(f"\n### {title}\n")
    if about:
        say(about + "\n")
    say(f"| Measure | Median (range) of {runs} runs | Command |\n|---|---|---|")
    for measure, text, command in table:
        # A table cell cannot hold a bare "|", not even in code.
        command = command.replace("|", "\\|")
        say(f"| {measure} | {text} | `{command}` |")


# ---- model ----------------------------------------------------------------------------------
def part_model():
    cmd = [program("bench_model"), "--benchmark_filter=BM_StepAndRow"]
    v = repeat(lambda: {"us": gbench(cmd)["BM_StepAndRow"]["ms"] * 1e3})
    table = [("`BM_StepAndRow`: one simulated second plus its row", figure(v["us"], "µs"), show(cmd))]

    power = [program("bench_power")]

    def ratios():
        b = gbench(power)
        return {"flight": b["BM_FlightPowerRatio"]["ratio"], "batch": b["BM_BatchPowerRatio"]["ratio"],
                "slow": b["BM_FlightPowerRatio"]["slow_share"]}

    v = repeat(ratios)
    table += [("a whole default flight with the correctly rounded power ÷ with the C library's pow",
               figure(v["flight"]), show(power)),
              ("4,096 of the model's powers, correctly rounded ÷ the C library's", figure(v["batch"]),
               show(power)),
              ("the share of a whole flight's powers left to MPFR", figure(v["slow"], digits=5),
               show(power))]
    rows("bench_model", table)


# ---- window ---------------------------------------------------------------------------------
def pace(*options):
    return [program("pace"), "--period-ms", "1"] + [str(o) for o in options]


def part_window():
    cmd = [program("bench_tick"), "--benchmark_filter=BM_(Tick|WholeTextRewrite)/(0|32767)/"]

    def tick():
        b = gbench(cmd)
        t0, t = b["BM_Tick/0"]["ms"], b["BM_Tick/32767"]["ms"]
        return {"tick_us": t * 1e3, "flat": t / t0,
                "rewrite": b["BM_WholeTextRewrite/32767"]["ms"] / t}

    v = repeat(tick)
    table = [("`BM_Tick/32767`: one tick with a whole flight in the log", figure(v["tick_us"], "µs"), show(cmd)),
             ("`BM_Tick/32767` ÷ `BM_Tick/0`", figure(v["flat"]), show(cmd)),
             ("`BM_WholeTextRewrite/32767` ÷ `BM_Tick/32767`", figure(v["rewrite"]), show(cmd))]
    seconds = 2 if quick else 5
    p = pace("--seconds", seconds, "--prefill", 32767)
    v = repeat(lambda: keyed(run(p, stdout=None)[2]))
    table += [("rows made ÷ rows due, 1 ms a second, a whole flight in the log", figure(v["ratio"], digits=4), show(p)),
              ("the same: longest wait of an event (a click)", figure(v["worst_event_wait_ms"], "ms"), show(p))]
    whole = 5 if quick else 34
    p = pace("--seconds", whole)

    def flight():
        r = keyed(run(p, stdout=None)[2])
        return {"rows": r["rows"], "rss": r["peak_rss_mb"]}

    v = repeat(flight)
    table += [(f"rows of a {whole}-second run at 1 ms", figure(v["rows"]), show(p)),
              ("the same: peak resident memory", figure(v["rss"], "MB"), show(p))]
    rows("bench_tick and pace (the window, offscreen)", table)


# ---- save -----------------------------------------------------------------------------------
def part_save():
    cmd = [program("bench_save"), "--benchmark_filter=BM_SaveLog/seconds:32767"]

    def save():
        b = gbench(cmd)
        text, csv = b["BM_SaveLog/seconds:32767/csv:0"], b["BM_SaveLog/seconds:32767/csv:1"]
        return {"text_ms": text["ms"], "csv_ms": csv["ms"], "text_held": text["held_ms"],
                "csv_held": csv["held_ms"]}

    v = repeat(save)
    table = [("a whole flight saved as text, on a pool thread", figure(v["text_ms"], "ms"), show(cmd)),
             ("the same: `held_ms`, the window's thread held", figure(v["text_held"], "ms"), show(cmd)),
             ("a whole flight saved as CSV", figure(v["csv_ms"], "ms"), show(cmd)),
             ("the same: `held_ms`", figure(v["csv_held"], "ms"), show(cmd))]
    seconds = 2 if quick else 5
    p = pace("--seconds", seconds, "--prefill", 27000, "--save-every-ms", 250)
    v = repeat(lambda: keyed(run(p, stdout=None)[2]))
    table += [("rows made ÷ rows due while saving every 250 ms", figure(v["ratio"], digits=4), show(p)),
              ("the same: saves", figure(v["saves"]), show(p)),
              ("the same: the longest hold of the window's thread", figure(v["worst_held_ms"], "ms"), show(p))]
    rows("bench_save and pace --save-every-ms", table)


# ---- memory ---------------------------------------------------------------------------------
def pastes(text):
    return [float(line.split(":")[1].split()[0]) for line in text.splitlines()
            if line.startswith("paste ")]


def part_memory():
    times = 3 if quick else 10
    table = []
    for plain in (True, False):
        cmd = [program("paste_memory")] + (["--plain"] if plain else []) + ["--times", str(times)]

        def paste():
            p = pastes(run(cmd, stdout=None)[2])
            return {"first": p[0], "last": p[-1]}

        v = repeat(paste)
        what = "a bare `QLineEdit`" if plain else "the window's field"
        table += [(f"1 MB pasted over 1 MB in {what}: resident after the first paste", figure(v["first"], "MB"), show(cmd)),
                  (f"the same after paste {times}", figure(v["last"], "MB"), show(cmd))]
    flights = ["--flights", "2"] if quick else []
    plain_cmd = [program("flight_memory")] + flights
    plot_cmd = plain_cmd + ["--plot"]

    def flight():
        a, b = keyed(run(plain_cmd, stdout=None)[2]), keyed(run(plot_cmd, stdout=None)[2])
        # "after_enter_data rss_mb=..." is the one rss_mb on its line; keyed() keeps the last.
        return {"peak": a["peak_rss_mb"], "peak_plot": b["peak_rss_mb"],
                "ratio": b["peak_rss_mb"] / a["peak_rss_mb"], "after": a["rss_mb"],
                "after_plot": b["rss_mb"]}

    v = repeat(flight)
    table += [("five long flights (Vh0 1e300 to 1e304): peak resident memory", figure(v["peak"], "MB"), show(plain_cmd)),
              ("the same with the plot window open", figure(v["peak_plot"], "MB"), show(plot_cmd)),
              ("the two peaks' ratio, plot ÷ none", figure(v["ratio"]), show(plot_cmd)),
              ("resident after the last «Ввод данных» empties the log", figure(v["after"], "MB"), show(plain_cmd)),
              ("the same with the plot window", figure(v["after_plot"], "MB"), show(plot_cmd))]
    rows("paste_memory and flight_memory", table)


# ---- plot -----------------------------------------------------------------------------------
def part_plot():
    cmd = [program("bench_plot")]

    def plot():
        b = gbench(cmd)
        short, whole = b["BM_Redraw/1000_median"]["ms"], b["BM_Redraw/32767_median"]["ms"]
        zoom = b["BM_ZoomStep_median"]["ms"]
        return {"short": short, "whole": whole, "zoom": zoom, "flat": whole / short,
                "zoom_ratio": zoom / short}

    v = repeat(plot)
    table = [("`BM_Redraw/1000`, one redraw of the plot window", figure(v["short"], "ms"), show(cmd)),
             ("`BM_Redraw/32767` ÷ `BM_Redraw/1000`", figure(v["flat"]), show(cmd)),
             ("`BM_ZoomStep` (six whole flights) ÷ `BM_Redraw/1000`", figure(v["zoom_ratio"]), show(cmd))]
    seconds = 2 if quick else 5
    for option in ("--plot", "--readout"):
        p = pace(option, "--seconds", seconds, "--prefill", 32767)
        v = repeat(lambda: keyed(run(p, stdout=None)[2]))
        table += [("rows made ÷ rows due", figure(v["ratio"], digits=4), show(p)),
                  ("the same: longest wait of an event (a click)", figure(v["worst_event_wait_ms"], "ms"), show(p)),
                  ("the same: peak resident memory", figure(v["peak_rss_mb"], "MB"), show(p))]
        if option == "--readout":
            table.append(("the same: read-out moves", figure(v["readout_moves"]), show(p)))
    whole = 5 if quick else 34
    p = pace("--plot", "--seconds", whole)
    v = repeat(lambda: keyed(run(p, stdout=None)[2]))
    table += [(f"rows of a {whole}-second run at 1 ms with the plot", figure(v["rows"]), show(p)),
              ("the same: points drawn", figure(v["plot_points"]), show(p)),
              ("the same: peak resident memory", figure(v["peak_rss_mb"], "MB"), show(p))]
    rows("bench_plot and pace with the plot window", table)


# ---- flightlog ------------------------------------------------------------------------------
FLIGHT = ["32767", "0.025", "0.00138", "20", "7", "0.25", "2"]


def grid(path, n, line="32767,0.025,0.00138,20,7,0.25,{}"):
    with open(path, "w") as f:
        for i in range(1, n + 1):
            # The horizontal speed varied, so that no two lines are alike.
            f.write(line.format(f"{1 + i / 1000:g}") + "\n")


def part_flightlog():
    fl = program("flightlog")
    table = []
    each = 5 if quick else 20
    text_cmd, summary_cmd = [fl] + FLIGHT, [fl, "--summary"] + FLIGHT
    exact_cmd = [fl, "--solve", "probe_mass_g", "--target", "landing_time_s=5000"] + FLIGHT
    jump_cmd = [fl, "--solve", "probe_mass_g", "--target", "peak_altitude_m=1000"] + FLIGHT
    flights = 200 if quick else 2000
    grid(os.path.join(work, "grid"), flights)
    grid(os.path.join(work, "grid200"), 200)
    batch_cmd = [fl, "--batch", "--summary", "-j", "2"]

    def process():
        text, summary = mean_wall(text_cmd, each), mean_wall(summary_cmd, each)
        exact, jump = mean_wall(exact_cmd, max(each // 4, 2)), mean_wall(jump_cmd, max(each // 4, 2))
        wall, rss, _ = run(batch_cmd, stdin=os.path.join(work, "grid"))
        _, rss200, _ = run(batch_cmd, stdin=os.path.join(work, "grid200"))
        return {"text": text * 1e3, "summary": summary * 1e3, "summary_ratio": summary / text,
                "exact": exact * 1e3, "exact_ratio": exact / summary, "jump": jump * 1e3,
                "jump_ratio": jump / summary, "batch_ms": wall / flights * 1e3,
                "batch_ratio": wall / flights / text, "rss": rss, "rss200": rss200}

    v = repeat(process)
    b = show(batch_cmd) + f" < {flights:,} full flights"
    table += [(f"`flightlog` text log of the default full flight, mean of {each} runs", figure(v["text"], "ms"), show(text_cmd)),
              ("`--summary` of the same flight", figure(v["summary"], "ms"), show(summary_cmd)),
              ("`--summary` ÷ the text log", figure(v["summary_ratio"]), show(summary_cmd)),
              (f"`--batch --summary -j 2`, {flights:,} full flights: wall time a flight", figure(v["batch_ms"], "ms"), b),
              ("the same ÷ one text run", figure(v["batch_ratio"]), b),
              (f"the same batch's peak resident memory, {flights:,} flights", figure(v["rss"], "MB"), b),
              ("the same with 200 flights", figure(v["rss200"], "MB"), show(batch_cmd) + " < 200 full flights"),
              ("`--solve` that ends exact (14 flights) ÷ `--summary`", figure(v["exact_ratio"]), show(exact_cmd)),
              ("`--solve` that ends at a jump (53 flights) ÷ `--summary`", figure(v["jump_ratio"]), show(jump_cmd))]

    full = os.path.join(work, "full")
    csv_sizes = [(64, 2), (64, 64), (64, 256), (512, 1024)] if not quick else [(16, 2), (16, 64)]

    def csv_memory():
        out = {}
        for count, j in csv_sizes:
            with open(full, "w") as f:
                f.write("32767,0.025,0.00138,20,7,0.25,2\n" * count)
            out[f"{count}/{j}"] = run([fl, "--batch", "--csv", "-j", str(j)], stdin=full)[1]
        return out

    v = repeat(csv_memory)
    for count, j in csv_sizes:
        table.append((f"`--batch --csv -j {j}`, {count} full flights: peak resident memory",
                      figure(v[f"{count}/{j}"], "MB"),
                      f"/usr/bin/time -v build/bin/flightlog --batch --csv -j {j} < full{count}.txt > /dev/null"))

    lines = 1000 if quick else 10000
    sample_cmd = [fl, "--sample", str(lines), "--seed", "1", "--vary",
                  "gas_loss_g_m2_s=normal:10%"] + FLIGHT
    dispersion_cmd = [fl, "--dispersion"]
    sample_out, summaries, joined = (os.path.join(work, n) for n in ("sample", "summaries", "joined"))

    def chain():
        with open(sample_out, "wb") as o:
            sample_s = run(sample_cmd, stdout=o)[0]
        with open(summaries, "wb") as o:
            batch_s = run(batch_cmd, stdin=sample_out, stdout=o)[0]
        dispersion_s = run(dispersion_cmd, stdin=summaries)[0]
        # Ten copies of the summaries, headers and all: 10 times the lines, as --dispersion
        # passes repeated headers over.
        with open(joined, "wb") as o:
            data = open(summaries, "rb").read()
            for _ in range(10):
                o.write(data)
        _, big_rss, _ = run(dispersion_cmd, stdin=joined)
        return {"sample": sample_s, "batch": batch_s, "dispersion": dispersion_s,
                "ratio": (sample_s + dispersion_s) / batch_s, "big_rss": big_rss}

    v = repeat(chain)
    c = f"{show(sample_cmd)} | {show(batch_cmd)}"
    table += [(f"`--sample {lines:,}`", figure(v["sample"], "s"), show(sample_cmd)),
              (f"the batch of those {lines:,} flights", figure(v["batch"], "s"), c),
              (f"`--dispersion` of their {lines:,} summaries", figure(v["dispersion"], "s"), show(dispersion_cmd)),
              ("`--sample` plus `--dispersion` ÷ the batch", figure(v["ratio"]), c),
              (f"`--dispersion`'s peak resident memory over {lines * 10:,} summary lines ({lines * 10 * 14 * 8 / 1e6:.1f} MB of values)",
               figure(v["big_rss"], "MB"), show(dispersion_cmd) + f" < {lines * 10:,} summary lines")]
    rows("flightlog, whole processes", table)


# ---- overlay --------------------------------------------------------------------------------
def part_overlay():
    cmd = [program("bench_overlay")]

    def overlay():
        b = gbench(cmd)
        csv = b["BM_OverlayWholeFlightCsv"]
        return {"open_us": b["BM_OpenFlightFile"]["ms"] * 1e3, "csv_ms": csv["ms"],
                "held": csv["overlay_held_MB"], "most": csv["most_added_MB"]}

    v = repeat(overlay)
    rows("bench_overlay", [
        ("opening a flight file and setting its flight up", figure(v["open_us"], "µs"),
         show(cmd + ["--benchmark_filter=BM_OpenFlightFile"])),
        ("reading a whole flight's CSV to lay over the plot", figure(v["csv_ms"], "ms"),
         show(cmd + ["--benchmark_filter=BM_OverlayWholeFlightCsv"])),
        ("the same: held by the overlay", figure(v["held"], "MB"),
         show(cmd + ["--benchmark_filter=BM_OverlayWholeFlightCsv"])),
        ("the same: at most while the file's bytes are read", figure(v["most"], "MB"),
         show(cmd + ["--benchmark_filter=BM_OverlayWholeFlightCsv"]))])


# ---- input ----------------------------------------------------------------------------------
def part_input():
    fl = program("flightlog")
    size = 30_000_000 if quick else 300_000_000
    long_line = os.path.join(work, "long")
    with open(long_line, "wb") as f:
        f.write(b"32767,0.025,0.00138,20,7,0.25,2\n")
        chunk = b"1" * 1_000_000
        for _ in range(size // len(chunk)):
            f.write(chunk)
        f.write(b"\n32767,0.025,0.00138,20,7,0.25,2\n")
    endless = os.path.join(work, "endless")
    with open(endless, "wb") as f:
        chunk = b"1" * 1_000_000
        for _ in range(size // len(chunk)):
            f.write(chunk)
    batch_cmd = [fl, "--batch", "--summary", "-j", "2"]
    dispersion_cmd = [fl, "--dispersion"]

    def input_memory():
        out = {}
        for key, cmd, data in (("batch", batch_cmd, long_line), ("dispersion", dispersion_cmd, long_line),
                               ("endless", dispersion_cmd, endless)):
            # A bad line makes the exit status 1; the memory is what is measured.
            timing = os.path.join(work, "time")
            with open(data, "rb") as inp:
                subprocess.run(["/usr/bin/time", "-f", "%M", "-o", timing] + cmd, stdin=inp,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            out[key] = int(open(timing).read().split()[-1]) / 1024
        return out

    v = repeat(input_memory)
    mb = f"{size // 1_000_000} MB"
    rows("flightlog's input bounds", [
        (f"peak resident memory, a line of {mb} between two flights", figure(v["batch"], "MB"),
         show(batch_cmd) + " < file"),
        ("the same through `--dispersion`", figure(v["dispersion"], "MB"), show(dispersion_cmd) + " < file"),
        (f"`--dispersion` of {mb} without a line end", figure(v["endless"], "MB"),
         f"head -c {size} /dev/zero | tr '\\0' 1 | " + show(dispersion_cmd))])


# ---- python ---------------------------------------------------------------------------------
def part_python():
    build = os.path.dirname(bin_dir)
    script = os.path.join(here, "bench_python.py")
    interpreter = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    flights = 1000 if quick else 10000
    cmd = [interpreter, script, "--build", build, "--flights", str(flights), "-j", "2"]
    penv = dict(env, PYTHONPATH=os.path.join(build, "python"))

    def python():
        text = subprocess.run(cmd, env=penv, check=True, capture_output=True, text=True).stdout
        fly = re.search(r"C\+\+ loop ([\d.]+) ms, korvella.fly ([\d.]+) ms, ratio ([\d.]+)", text)
        batch = re.search(r"flightlog ([\d.]+) s, korvella.batch ([\d.]+) s, throughput ratio ([\d.]+)", text)
        return {"loop": float(fly[1]), "fly": float(fly[2]), "fly_ratio": float(fly[3]),
                "cli": float(batch[1]), "batch": float(batch[2]), "batch_ratio": float(batch[3])}

    v = repeat(python)
    c = f"PYTHONPATH=build/python python3 bench/bench_python.py -j 2"
    rows("the Python module", [
        ("`korvella.fly(32767)` into arrays ÷ the C++ loop alone (aim at most 1.5)", figure(v["fly_ratio"]), c),
        ("the same: `korvella.fly`", figure(v["fly"], "ms"), c),
        ("the same: the C++ loop", figure(v["loop"], "ms"), c),
        (f"`korvella.batch` of {flights:,} whole flights, 2 threads, throughput ÷ `flightlog --batch --summary -j 2` (aim at least 0.9)",
         figure(v["batch_ratio"]), c),
        ("the same: `korvella.batch`", figure(v["batch"], "s"), c),
        ("the same: `flightlog --batch --summary -j 2`", figure(v["cli"], "s"), c)])


# ---- spread ---------------------------------------------------------------------------------
def part_spread():
    fl = program("flightlog")
    table = []
    for flights, repeats in ((200, 1), (1000, 1)) if quick else ((1000, 3), (10000, 1)):
        cmd = [program("spread_figures"), "--flightlog", fl, "--flights", str(flights),
               "--repeats", str(repeats)]

        def spread():
            r = keyed(run(cmd, stdout=None)[2])
            return {"window": r["window_s"], "batch": r["batch_s"], "ratio": r["ratio"],
                    "wait": r["worst_event_wait_ms"], "rss": r["peak_rss_mb"], "k": r["envelope_every_s"]}

        v = repeat(spread)
        table += [(f"the spread window, {flights:,} whole flights, ÷ `flightlog --batch --summary -j W` on the same lines",
                   figure(v["ratio"]), show(cmd)),
                  ("the same: the window's spread", figure(v["window"], "s"), show(cmd)),
                  ("the same: the batch", figure(v["batch"], "s"), show(cmd)),
                  ("the same: longest wait of an event (a click) in the window", figure(v["wait"], "ms"), show(cmd)),
                  ("the same: peak resident memory", figure(v["rss"], "MB"), show(cmd)),
                  ("the same: the envelope's K (every K-th second)", figure(v["k"]), show(cmd))]
    seconds = 5 if quick else 10
    p = [program("pace"), "--period-ms", "10", "--seconds", str(seconds), "--spread"]
    v = repeat(lambda: keyed(run(p, stdout=None)[2]))
    table += [("rows made ÷ rows due at 10 ms a second while spreads of 1,000 flights run beside", figure(v["ratio"], digits=4), show(p)),
              ("the same: spreads finished", figure(v["spreads_finished"]), show(p)),
              ("the same: longest wait of an event (a click)", figure(v["worst_event_wait_ms"], "ms"), show(p)),
              ("the same: peak resident memory", figure(v["peak_rss_mb"], "MB"), show(p))]
    rows("spread_figures and pace --spread (the spread window, offscreen)", table,
         "`spread_figures` times the window's spread against `flightlog --batch --summary -j W` on "
         "the same lines with the window's worker count W, alternating, and the longest wait of an "
         "event (a click) for the window's loop while the spread runs and is shown; `pace --spread` keeps a "
         "spread of 1,000 whole flights running beside the main window's flight, a new one as soon "
         "as one ends.")


# ---- dispersion_ci --------------------------------------------------------------------------
def part_dispersion_ci():
    cmd = ["bash", os.path.join(here, "dispersion_ci.sh"), program("flightlog")]

    def ci():
        out = subprocess.run(cmd, env=env, check=True, capture_output=True, text=True).stdout
        ratios = {}
        for line in out.splitlines():
            m = re.match(r"(\w+)\s+wall ([\d.]+) s \(ratio ([\d.]+)\)\s+cpu ([\d.]+) s \(ratio ([\d.]+)\)", line)
            if m:
                ratios[m[1] + "_wall"] = float(m[2])
                ratios[m[1] + "_ratio"] = float(m[3])
                ratios[m[1] + "_cpu_ratio"] = float(m[5])
        return ratios

    v = repeat(ci)
    c = "bench/dispersion_ci.sh build/bin/flightlog"
    rows("bench/dispersion_ci.sh (--dispersion's intervals, 100,000 summary lines)", [
        ("`--dispersion` alone, median of 7 runs", figure(v["plain_wall"], "s"), c),
        ("`--dispersion --ci 0.95` ÷ `--dispersion`, wall time", figure(v["ci_ratio"]), c),
        ("the same, CPU time", figure(v["ci_cpu_ratio"]), c),
        ("`--dispersion --ci 0.95` with two `--prob` ÷ `--dispersion`, wall time", figure(v["ci_prob_ratio"]), c),
        ("the same, CPU time", figure(v["ci_prob_cpu_ratio"]), c)],
        "Each run of the script makes 100,000 summary lines once and times each form 7 times in "
        "turn; the rows give the median of the script's runs.")


# ---- envelope -------------------------------------------------------------------------------
def part_envelope():
    fl = program("flightlog")
    cases = ([(1000, 300), (20000, 3)] if quick else
             [(1000, 32767), (10000, 32767), (300000, 100), (699050, 3), (699050, 0)])
    table = []
    for flights, steps in cases:
        lines = os.path.join(work, f"envelope{flights}_{steps}")
        sample = [fl, "--sample", str(flights), "--seed", "1", "--vary", "volume_m3=normal:10%",
                  str(steps), "0.025", "0.00138", "20", "7", "0.25", "2"]
        with open(lines, "wb") as o:
            subprocess.run(sample, stdout=o, env=env, check=True)
        cmd = [fl, "--envelope", "-j", "2"]

        def envelope():
            wall, rss, text = run(cmd, stdin=lines, stdout=None)
            k = re.search(r"every (\d+) s", text)
            return {"rss": rss, "wall": wall, "k": float(k[1])}

        v = repeat(envelope)
        what = f"{show(sample)} | {show(cmd)}"
        table += [(f"`--envelope`, {flights:,} flights of STEPS {steps:,}: peak resident memory", figure(v["rss"], "MB"), what),
                  ("the same: wall time", figure(v["wall"], "s"), what),
                  ("the same: K, every K-th second", figure(v["k"]), what)]
    # The smallest K for 100,000 whole flights, as the refusal of --every 1 names it, without
    # flying them.
    lines = os.path.join(work, "envelope100000")
    sample = [fl, "--sample", "100000", "--seed", "1", "--vary", "volume_m3=normal:10%",
              "32767", "0.025", "0.00138", "20", "7", "0.25", "2"]
    with open(lines, "wb") as o:
        subprocess.run(sample, stdout=o, env=env, check=True)
    with open(lines, "rb") as inp:
        refusal = subprocess.run([fl, "--envelope", "--every", "1"], stdin=inp, env=env,
                                 capture_output=True, text=True).stderr
    k = re.search(r"every (\d+) s is the least", refusal)
    table.append(("the smallest K for 100,000 whole flights, as `--every 1`'s refusal names it",
                  (f"{int(k[1]):,}" if k else refusal.strip()) + " (not timed)",
                  f"{show(sample)} | build/bin/flightlog --envelope --every 1"))
    rows("flightlog --envelope (the envelope's memory)", table,
         "The envelope keeps every value at every K-th second, K the smallest that keeps its store "
         "within 128 MiB; peak resident memory by `/usr/bin/time -f %M`.")



# ---- sensitivity ----------------------------------------------------------------------------
def part_sensitivity():
    seeds, n, refs = (8, 256, 1000) if quick else (64, 1024, 5000)
    q = [program("qmc_convergence"), str(seeds), str(n), str(refs)]

    def qmc():
        text = subprocess.run(q, env=env, check=True, capture_output=True, text=True).stdout
        mean = re.search(r"RMSE of the mean: plain ([\d.]+) m, qmc ([\d.]+) m, ratio ([\d.]+)", text)
        p95 = re.search(r"RMSE of the p95:\s+plain ([\d.]+) m, qmc ([\d.]+) m, ratio ([\d.]+)", text)
        return {"mean_mc": float(mean[1]), "mean_qmc": float(mean[2]), "mean_ratio": float(mean[3]),
                "p95_mc": float(p95[1]), "p95_qmc": float(p95[2]), "p95_ratio": float(p95[3])}

    samples = 512 if quick else 8192
    c = ["bash", os.path.join(here, "indices_cost.sh"), program("flightlog"), str(samples)]

    def cost():
        text = subprocess.run(c, env=env, check=True, capture_output=True, text=True).stdout
        share = re.search(r"indices / batch: ([\d.]+) % of the CPU, ([\d.]+) % of the wall time", text)
        return {"cpu": float(share[1]), "wall": float(share[2])}

    matters_n = 256 if quick else 1024
    m = [program("spread_figures"), "--what-matters", str(matters_n)]

    def matters():
        r = keyed(run(m, stdout=None)[2])
        return {"s": r["matters_s"], "wait": r["worst_event_wait_ms"], "rss": r["peak_rss_mb"]}

    v = repeat(qmc)
    w = repeat(cost)
    x = repeat(matters)
    rows("the quasi-random spread and the indices' cost", [
        (f"RMSE of the mean of `peak_altitude_m` over {seeds} seeds at N = {n:,}, plain ÷ `--qmc` (aim at least 5)",
         figure(v["mean_ratio"]), show(q)),
        ("the same: plain draws", figure(v["mean_mc"], "m"), show(q)),
        ("the same: `--qmc`", figure(v["mean_qmc"], "m"), show(q)),
        ("RMSE of its 95th percentile, plain ÷ `--qmc`", figure(v["p95_ratio"]), show(q)),
        (f"`--indices` with 1,000 resamples ÷ `--batch --summary` of the design's flights, 6 inputs × N = {samples:,}, CPU time, % (aim at most 5)",
         figure(w["cpu"]), show(c)),
        ("the same, wall time, %", figure(w["wall"]), show(c)),
        (f"«Что важнее» in the spread window, N = {matters_n:,}, three inputs varied: longest wait of an event (a click)",
         figure(x["wait"], "ms"), show(m)),
        ("the same: its run, from «Рассчитать» to drawn", figure(x["s"], "s"), show(m)),
        ("the same: peak resident memory", figure(x["rss"], "MB"), show(m))],
        "`qmc_convergence` draws each seed's N lines both ways and compares their mean and 95th "
        "percentile with all the flights' pooled; `indices_cost.sh` flies Saltelli's design for "
        "all six inputs to the last second and times `--indices` on its summaries; "
        "`spread_figures --what-matters` runs the window's part once, offscreen, probing the event "
        "loop every 20 ms.")


# ---- dask -----------------------------------------------------------------------------------
def part_dask():
    build = os.path.dirname(bin_dir)
    interpreter = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    flights = 1000 if quick else 10000
    cmd = [interpreter, os.path.join(here, "bench_dask.py"), "--build", build, "--flights", str(flights)]
    penv = dict(env, PYTHONPATH=os.path.join(build, "python"))

    def dask():
        text = subprocess.run(cmd, env=penv, check=True, capture_output=True, text=True).stdout
        m = re.search(r"flightlog -j \d+ ([\d.]+) s, batch\(executor=client\) ([\d.]+) s, throughput ratio ([\d.]+)", text)
        return {"cli": float(m[1]), "dask": float(m[2]), "ratio": float(m[3])}

    v = repeat(dask)
    c = "PYTHONPATH=build/python python3 bench/bench_dask.py"
    rows("the Python module on a Dask cluster", [
        (f"`korvella.batch(executor=client)` of {flights:,} whole flights on a two-worker LocalCluster, throughput ÷ `flightlog --batch --summary -j 2` (aim at least 0.8)",
         figure(v["ratio"]), c),
        ("the same: on the cluster", figure(v["dask"], "s"), c),
        ("the same: `flightlog -j 2`", figure(v["cli"], "s"), c)])


# ---- report ---------------------------------------------------------------------------------
def part_report():
    cmd = [program("bench_report")]

    def report():
        b = gbench(cmd)
        return {"whole": b["WholeFlightReport"]["ms"], "fly": b["FlyForTheReport"]["ms"],
                "draw": b["DrawTheReportPdf"]["ms"]}

    v = repeat(report)
    rows("bench_report (a flight's printed report)", [
        ("a whole flight's report, flown and drawn into a PDF (aim under 1 s)", figure(v["whole"], "ms"),
         show(cmd + ["--benchmark_filter=WholeFlightReport"])),
        ("the same: flying it, the log's ends kept", figure(v["fly"], "ms"),
         show(cmd + ["--benchmark_filter=FlyForTheReport"])),
        ("the same: drawing the PDF", figure(v["draw"], "ms"),
         show(cmd + ["--benchmark_filter=DrawTheReportPdf"]))])


def write_page(part, text, load_at_start, began):
    """Puts the part's section into the page, replacing the one its last run wrote."""
    if page is None:
        return
    head = ("# Performance\n\n"
            "Every speed and memory figure Korvella states, written by `bench/figures.sh` and by nothing "
            "else: each figure is the median of several runs with the lowest and the highest in "
            "brackets, a ratio taken within each run, beside the command that gives it. Each part "
            "below says when it was run and how loaded the machine was. Run the script again "
            "(`bench/figures.sh`, or `bench/figures.sh PART...` for some parts; `--runs N` for more "
            "or fewer runs) to measure your own machine; the benchmarks need the default build "
            "(`scripts/build.sh default`).\n")
    sections = {}
    order = list(parts_all)
    if os.path.exists(page):
        old = open(page, encoding="utf-8").read()
        for m in re.finditer(r"<!-- part: (\w+) -->\n(.*?)<!-- end of part: \1 -->\n", old, re.S):
            sections[m[1]] = m[2]
    stamp = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime(began))
    with open("/proc/loadavg") as f:
        load_end = f.read().split()[0]
    sections[part] = (f"## {part}\n\nMeasured {stamp} on {os.cpu_count()} cores, load {load_at_start} at "
                      f"the start and {load_end} at the end, {runs} runs each"
                      + (" (quick mode: for trying the script only)" if quick else "") + ".\n"
                      + "\n".join(text) + "\n")
    body = [head]
    for name in order:
        if name in sections:
            body.append(f"<!-- part: {name} -->\n{sections[name]}<!-- end of part: {name} -->\n")
    missing = [name for name in order if name not in sections]
    if missing:
        body.append("Not yet measured by the script: " + ", ".join(missing) + ".\n")
    tmp = page + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write("\n".join(body))
    os.replace(tmp, page)


with open("/proc/loadavg") as f:
    load = f.read().split()[0]
print(f"bench/figures.sh on {os.cpu_count()} cores, load {load} at the start, {runs} runs each"
      + (" (quick mode: these figures are for trying the script, not for the page)" if quick else ""))
try:
    for part in parts:
        began = time.perf_counter()
        began_wall = time.time()
        with open("/proc/loadavg") as f:
            load_at_start = f.read().split()[0]
        section.clear()
        globals()["part_" + part]()
        print(f"\n({part}: {time.perf_counter() - began:.0f} s)", flush=True)
        write_page(part, section, load_at_start, began_wall)
finally:
    subprocess.run(["rm", "-rf", work])
PY
