"""korvella against flightlog: the same flights to the bit, the same texts to the byte, the same
batches, solves, samples and spreads, the same refusals; and the module's own promises (no Qt,
the interpreter's lock released, a stub that matches)."""
import ast
import inspect
import json
import math
import pathlib
import re
import subprocess
import sys
import threading

import numpy as np
import pytest

import korvella

DEFAULTS = ["0.025", "0.00138", "20", "7", "0.25", "2"]


def cli_values(inputs):
    """The six launch values as flightlog's arguments: texts as they are, numbers as repr."""
    return [
        inputs[name] if isinstance(inputs.get(name), str) else repr(inputs.get(name, default))
        for name, default in korvella.DEFAULTS.items()
    ]


def bits(array):
    return np.asarray(array, dtype=np.float64).view(np.uint64)


def parse_csv(text):
    lines = text.splitlines()
    header = lines[0].split(",")
    rows = [line.split(",") for line in lines[1:]]
    return header, {
        name: [row[i] for row in rows] for i, name in enumerate(header)
    }


def assert_summary_equal(record, line):
    fields = line.split(",")
    assert len(fields) == len(korvella.SUMMARY_COLUMNS)
    for name, text in zip(korvella.SUMMARY_COLUMNS, fields):
        value = record[name]
        if name == "stop":
            assert value == text, name
        elif text == "":
            assert math.isnan(value), name
        else:
            assert bits(float(text)) == bits(float(value)), (name, text, value)


# name, seconds, launch inputs (absent ones at the window's defaults)
FLIGHTS = [
    ("defaults_whole", 32767, {}),
    ("none_flown", 0, {}),
    ("texts_as_the_window_reads", 4000,
     {"volume_m3": " 0.03abc", "gas_loss_g_m2_s": "0,5", "probe_mass_g": "1E1"}),
    ("numbers_as_they_are", 9000, {"gas_loss_g_m2_s": 0.002, "horizontal_speed_m_s": -3.5}),
    ("top_of_the_atmosphere", 32767, {"volume_m3": 0.2, "gas_loss_g_m2_s": 0.0}),
    ("never_rises", 32767, {"probe_mass_g": 1000}),
    ("beyond_a_double", 50, {"volume_m3": "1e300"}),
    ("negative_volume", 50, {"volume_m3": -2.0}),
]


@pytest.mark.parametrize("name,seconds,inputs", FLIGHTS, ids=[f[0] for f in FLIGHTS])
def test_flight_equals_flightlog(flightlog, name, seconds, inputs):
    flight = korvella.fly(seconds, **inputs)
    values = cli_values(inputs)
    csv = flightlog("--csv", str(seconds), *values).stdout.decode()
    header, columns = parse_csv(csv)
    assert tuple(header) == korvella.COLUMNS
    assert list(flight.columns) == header
    assert flight.time_s.dtype == np.int64
    assert flight.time_s.tolist() == [int(t) for t in columns["time_s"]]
    for column in korvella.COLUMNS[1:]:
        expected = np.array([float(v) for v in columns[column]], dtype=np.float64)
        assert np.array_equal(bits(flight[column]), bits(expected)), column

    summary = flightlog("--summary", str(seconds), *values)
    header_line, line = summary.stdout.decode().splitlines()
    assert tuple(header_line.split(",")) == korvella.SUMMARY_COLUMNS
    assert_summary_equal(flight.summary, line)
    assert flight.stop == flight.summary["stop"]
    stderr = summary.stderr.decode().strip()
    assert stderr == (f"flightlog: {flight.stop_message}" if flight.stop_message else "")
    assert korvella.summary_text(seconds, **inputs).encode() == summary.stdout
    assert korvella.csv_text(seconds, **inputs).encode() == csv.encode()
    assert [flight.inputs[n] for n in korvella.INPUT_COLUMNS] == [
        float(v) for v in line.split(",")[:6]
    ]


@pytest.mark.parametrize("name,seconds,inputs", FLIGHTS[:5], ids=[f[0] for f in FLIGHTS[:5]])
def test_log_text_equals_flightlog(flightlog, name, seconds, inputs):
    seconds = min(seconds, 3000)
    values = cli_values(inputs)
    assert korvella.log_text(seconds, **inputs).encode() == flightlog(str(seconds), *values).stdout
    comma = flightlog(str(seconds), *values, locale="ru_RU.UTF-8").stdout
    assert korvella.log_text(seconds, decimal_separator=",", **inputs).encode() == comma


def test_flight_to_dataframe():
    pandas = pytest.importorskip("pandas")
    frame = korvella.fly(100).to_dataframe()
    assert isinstance(frame, pandas.DataFrame)
    assert tuple(frame.columns) == korvella.COLUMNS and len(frame) == 100


def batch_lines(inputs, seconds):
    return "".join(
        f"{s}," + ",".join(repr(float(row[name])) for name in korvella.INPUT_COLUMNS) + "\n"
        for row, s in zip(inputs, seconds)
    )


@pytest.mark.parametrize("threads", [1, 2, 7])
def test_batch_equals_flightlog(flightlog, threads):
    inputs = korvella.sample(
        150, seed=7, vary={"gas_loss_g_m2_s": "normal:30%", "volume_m3": "uniform:0.01:0.2",
                           "probe_mass_g": "normal:40%"})
    seconds = np.resize([32767, 5000, 0, 12000], len(inputs))
    out = flightlog("--batch", "--summary", "-j", str(threads),
                    stdin=batch_lines(inputs, seconds).encode()).stdout.decode().splitlines()
    assert out[0] == "line," + ",".join(korvella.SUMMARY_COLUMNS)
    runs = korvella.batch(inputs, seconds, threads=threads)
    assert runs.dtype == korvella.SUMMARY_DTYPE and len(runs) == len(out) - 1
    for record, line in zip(runs, out[1:]):
        assert_summary_equal(record, line.split(",", 1)[1])
    # The same table as plain rows and as records gives the same flights.
    plain = np.array([[row[n] for n in korvella.INPUT_COLUMNS] for row in inputs])
    assert korvella.batch(plain, seconds, threads=threads).tobytes() == runs.tobytes()


def test_batch_takes_records_and_texts():
    records = [{"gas_loss_g_m2_s": "0.002"}, {"volume_m3": 0.03, "probe_mass_g": "15"}]
    runs = korvella.batch(records, 2000)
    assert runs[0].tobytes() == korvella.fly(2000, gas_loss_g_m2_s="0.002").summary.tobytes()
    assert runs[1].tobytes() == korvella.fly(2000, volume_m3=0.03, probe_mass_g=15).summary.tobytes()
    assert len(korvella.batch([], 10)) == 0


def test_batch_releases_the_interpreter_lock():
    inputs = np.tile([0.025, 0.00138, 20, 7, 0.25, 2], (100, 1))
    done = threading.Event()
    result = {}

    def fly():
        result["runs"] = korvella.batch(inputs, 32767, threads=1)
        done.set()

    worker = threading.Thread(target=fly)
    ticks = 0
    worker.start()
    while not done.is_set():
        ticks += 1
    worker.join()
    assert len(result["runs"]) == 100
    # Held, the lock would let this loop run at most a switch interval's worth at the start.
    assert ticks > 100_000


def test_sample_equals_flightlog(flightlog):
    vary = ["gas_loss_g_m2_s=normal:10%", "volume_m3=uniform:0.02:0.03",
            "horizontal_speed_m_s=uniform:50%", "probe_mass_g=normal:2"]
    args = ["--sample", "40", "--seed", "18446744073709551615", "--skip", "5"]
    for v in vary:
        args += ["--vary", v]
    out = flightlog(*args, "3600", *DEFAULTS).stdout
    assert korvella.sample_text(3600, 40, seed=2**64 - 1, vary=vary, skip=5).encode() == out
    drawn = korvella.sample(40, seed=2**64 - 1, skip=5,
                            vary=dict(v.split("=", 1) for v in vary))
    for record, line in zip(drawn, out.decode().splitlines()):
        assert [bits(record[n]) for n in korvella.INPUT_COLUMNS] == [
            bits(float(v)) for v in line.split(",")[1:]]


# name, seconds, input, target, within, inputs
SOLVES = [
    ("exact_seconds", 32767, "probe_mass_g", "seconds=32767", None, {}),
    ("jump_in_peak", 32767, "gas_loss_g_m2_s", "peak_altitude_m=1000", None, {}),
    ("within_a_range", 20000, "volume_m3", "landing_distance_m=5000", (0.02, 0.05), {}),
]


@pytest.mark.parametrize("name,seconds,input,target,within,inputs", SOLVES,
                         ids=[s[0] for s in SOLVES])
def test_solve_equals_flightlog(flightlog, name, seconds, input, target, within, inputs):
    args = ["--solve", input, "--target", target]
    if within:
        args += ["--within", *map(repr, within)]
    cli = flightlog(*args, str(seconds), *cli_values(inputs))
    found = korvella.solve(seconds, input, target, within=within, **inputs)
    assert found.text.encode() == cli.stdout
    complaints = cli.stderr.decode().splitlines()
    assert complaints[0] == "flightlog: " + korvella._core.flights_flown(found.flights)
    assert complaints[1:] == ([f"flightlog: {found.message}"] if found.message else [])
    for record, line in zip(found.summaries, cli.stdout.decode().splitlines()[1:]):
        assert_summary_equal(record, line.split(",", 1)[1])
    column, value = target.split("=")
    assert korvella.solve(seconds, input, (column, float(value)), within=within,
                          **inputs).text == found.text


def test_solve_out_of_reach_raises_flightlogs_message(flightlog):
    cli = flightlog("--solve", "probe_mass_g", "--target", "peak_altitude_m=1e9", "600",
                    *DEFAULTS, check=False)
    assert cli.returncode == 1
    with pytest.raises(korvella.SolveError) as raised:
        korvella.solve(600, "probe_mass_g", "peak_altitude_m=1e9")
    assert cli.stderr.decode().splitlines() == [
        f"flightlog: {raised.value.flights} flights flown", f"flightlog: {raised.value}"]


def test_dispersion_equals_flightlog(flightlog):
    inputs = korvella.sample(300, seed=3, vary={"gas_loss_g_m2_s": "normal:20%",
                                                "probe_mass_g": "normal:30%"})
    seconds = np.resize([32767, 8000], len(inputs))
    summaries = flightlog("--batch", "--summary", "-j", "2",
                          stdin=batch_lines(inputs, seconds).encode()).stdout
    cli = flightlog("--dispersion", stdin=summaries).stdout.decode()
    spread = korvella.dispersion(korvella.batch(inputs, seconds))
    assert spread.text == cli
    assert korvella.dispersion(summaries.decode()).text == cli
    assert spread.flights == 300 and sum(spread.stops.values()) == 300
    row = spread["peak_altitude_m"]
    assert row["count"] == 300 and row["p5"] <= row["p50"] <= row["p95"]


# name, dispersion's ci and prob, flightlog's options for them
DISPERSION_OPTIONS = [
    ("ci", 0.95, (), ["--ci", "0.95"]),
    ("ci_as_text", "0.8", (), ["--ci", "0.8"]),
    ("prob_alone", None, "peak_altitude_m>=300", ["--prob", "peak_altitude_m>=300"]),
    ("ci_and_probs", 0.9, ["landing_time_s<=4000", "peak_altitude_m>=1e9", "seconds>=0"],
     ["--ci", "0.9", "--prob", "landing_time_s<=4000", "--prob", "peak_altitude_m>=1e9",
      "--prob", "seconds>=0"]),
    ("prob_of_a_column_without_values", None, ["landing_distance_m>=1"],
     ["--prob", "landing_distance_m>=1"]),
]


@pytest.mark.parametrize("name,ci,prob,args", DISPERSION_OPTIONS,
                         ids=[d[0] for d in DISPERSION_OPTIONS])
def test_dispersion_ci_and_prob_equal_flightlog(flightlog, name, ci, prob, args):
    inputs = korvella.sample(200, seed=9, vary={"gas_loss_g_m2_s": "normal:20%",
                                                "probe_mass_g": "normal:30%"})
    seconds = 32767 if name != "prob_of_a_column_without_values" else 100
    summaries = flightlog("--batch", "--summary", stdin=batch_lines(
        inputs, [seconds] * len(inputs)).encode()).stdout
    cli = flightlog("--dispersion", *args, stdin=summaries).stdout.decode()
    spread = korvella.dispersion(korvella.batch(inputs, seconds), ci=ci, prob=prob)
    assert spread.text == cli
    assert korvella.dispersion(summaries.decode(), ci=ci, prob=prob).text == cli
    if ci is None:
        assert spread.level is None and "p5_low" not in spread.table.dtype.names
    else:
        assert spread.level == float(ci)
        row = spread["peak_altitude_m"]
        for p in (5, 25, 50, 75, 95):
            assert row[f"p{p}_low"] <= row[f"p{p}"] <= row[f"p{p}_high"]
    queries = [prob] if isinstance(prob, str) else list(prob)
    assert spread.queries["query"].tolist() == queries
    answers = cli.split("\nquery,hits,of,fraction,low,high\n")[1].splitlines() if queries else []
    for record, line in zip(spread.queries, answers):
        fields = line.split(",")
        assert [int(record["hits"]), int(record["of"])] == [int(fields[1]), int(fields[2])]
        for name_, text in zip(("fraction", "low", "high"), fields[3:]):
            value = float(record[name_])
            assert (math.isnan(value) if text == "" else bits(value) == bits(float(text)))


# name, Python call, flightlog's arguments giving the same refusal
REFUSALS = [
    ("seconds_negative", lambda: korvella.fly(-1), ["--csv", "-1", *DEFAULTS]),
    ("seconds_too_many", lambda: korvella.csv_text(32768), ["--csv", "32768", *DEFAULTS]),
    ("threads_zero", lambda: korvella.batch([[1, 2, 3, 4, 5, 6]], 10, threads=0),
     ["--batch", "--summary", "-j", "0"]),
    ("threads_too_many", lambda: korvella.batch([[1, 2, 3, 4, 5, 6]], 10, threads=1025),
     ["--batch", "--summary", "-j", "1025"]),
    ("solve_input", lambda: korvella.solve(10, "mass", "seconds=3"),
     ["--solve", "mass", "--target", "seconds=3", "10", *DEFAULTS]),
    ("solve_column", lambda: korvella.solve(10, "volume_m3", "height=3"),
     ["--solve", "volume_m3", "--target", "height=3", "10", *DEFAULTS]),
    ("solve_value", lambda: korvella.solve(10, "volume_m3", ("seconds", math.inf)),
     ["--solve", "volume_m3", "--target", "seconds=inf", "10", *DEFAULTS]),
    ("sample_distribution", lambda: korvella.sample(3, seed=1, vary={"volume_m3": "gauss:1"}),
     ["--sample", "3", "--seed", "1", "--vary", "volume_m3=gauss:1", "10", *DEFAULTS]),
    ("sample_input", lambda: korvella.sample(3, seed=1, vary=["mass=normal:1"]),
     ["--sample", "3", "--seed", "1", "--vary", "mass=normal:1", "10", *DEFAULTS]),
    ("sample_uniform", lambda: korvella.sample(3, seed=1, vary=["volume_m3=uniform:2:1"]),
     ["--sample", "3", "--seed", "1", "--vary", "volume_m3=uniform:2:1", "10", *DEFAULTS]),
    ("sample_twice",
     lambda: korvella.sample(3, seed=1, vary=["volume_m3=normal:1", "volume_m3=normal:2"]),
     ["--sample", "3", "--seed", "1", "--vary", "volume_m3=normal:1", "--vary",
      "volume_m3=normal:2", "10", *DEFAULTS]),
    ("sample_seed", lambda: korvella.sample(3, seed=2**64, vary=[]),
     ["--sample", "3", "--seed", str(2**64), "10", *DEFAULTS]),
    ("sample_count", lambda: korvella.sample(10**18 + 1, seed=1, vary=[]),
     ["--sample", str(10**18 + 1), "--seed", "1", "10", *DEFAULTS]),
    ("sample_varies_nothing", lambda: korvella.sample(3, seed=1, vary={}),
     ["--sample", "3", "--seed", "1", "10", *DEFAULTS]),
    ("sample_text_varies_nothing", lambda: korvella.sample_text(10, 3, seed=1, vary=[]),
     ["--sample", "3", "--seed", "1", "10", *DEFAULTS]),
    # Refused before a file is written; a folder that is not there makes a write fail otherwise.
    ("save_flight_varies_twice",
     lambda: korvella.save_flight("/nonexistent-folder/f.korvella", spread={
         "n": 3, "seed": 1, "vary": [("volume_m3", "normal:1"), ("volume_m3", "normal:2")]}),
     ["--sample", "3", "--seed", "1", "--vary", "volume_m3=normal:1", "--vary",
      "volume_m3=normal:2", "10", *DEFAULTS]),
    ("dispersion_line", lambda: korvella.dispersion("1,2,3\n"), ["--dispersion"]),
    ("dispersion_ci_per_cent", lambda: korvella.dispersion("", ci=95),
     ["--dispersion", "--ci", "95"]),
    ("dispersion_ci_text", lambda: korvella.dispersion("", ci="95%"),
     ["--dispersion", "--ci", "95%"]),
    ("dispersion_prob", lambda: korvella.dispersion("", prob=["seconds=3"]),
     ["--dispersion", "--prob", "seconds=3"]),
    ("dispersion_prob_column", lambda: korvella.dispersion("", prob="stop>=1"),
     ["--dispersion", "--prob", "stop>=1"]),
    ("envelope_every", lambda: korvella.envelope([[1, 2, 3, 4, 5, 6]], 10, every=0),
     ["--envelope", "--every", "0"]),
    ("envelope_threads", lambda: korvella.envelope([[1, 2, 3, 4, 5, 6]], 10, threads=2000),
     ["--envelope", "-j", "2000"]),
    ("envelope_every_too_fine", lambda: korvella.envelope(np.zeros((600_000, 6)), 3, every=1),
     None),
]


@pytest.mark.parametrize("name,call,args", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_bad_arguments_raise_flightlogs_message(flightlog, name, call, args):
    stdin = b"1,2,3\n"
    if args is None:  # too many lines to pass: --part N stands for them
        args = ["--envelope", "--part", "600000", "--every", "1"]
        stdin = b"3,1,2,3,4,5,6\n"
    cli = flightlog(*args, stdin=stdin, check=False)
    assert cli.returncode in (1, 2)
    first = cli.stderr.decode().splitlines()[0]
    with pytest.raises(ValueError) as raised:
        call()
    assert first == f"flightlog: {raised.value}"


TABLE = [[0.025, 0.00138, 20, 7, 0.25, 2]]
ONE_VARIED = {"volume_m3": "normal:1%"}

# Refusals flightlog has no words for, as the module words them: name, call with a path to save
# to, the exception, and the argument its message names. A bool is no count, and a wrong type
# never reaches the extension's own signature dump.
PYTHON_REFUSALS = [
    ("unknown_input", lambda path: korvella.fly(10, volume=1), TypeError, "volume"),
    ("input_of_a_list", lambda path: korvella.fly(10, volume_m3=[1]), TypeError, "volume_m3"),
    ("seconds_fraction", lambda path: korvella.fly(1.5), TypeError, "seconds"),
    ("seconds_bool", lambda path: korvella.batch(TABLE, True), TypeError, "seconds"),
    ("envelope_seconds_bool", lambda path: korvella.envelope(TABLE, True), TypeError, "seconds"),
    ("sample_text_seconds_bool",
     lambda path: korvella.sample_text(True, 3, seed=1, vary=ONE_VARIED), TypeError, "seconds"),
    ("threads_bool", lambda path: korvella.batch(TABLE, 10, threads=True), TypeError, "threads"),
    ("threads_fraction", lambda path: korvella.batch(TABLE, 10, threads=1.5), TypeError,
     "threads"),
    ("inputs_a_number", lambda path: korvella.batch(5, 10), TypeError, "inputs"),
    ("inputs_a_text", lambda path: korvella.batch("0.025", 10), TypeError, "inputs"),
    ("inputs_a_short_row", lambda path: korvella.batch([[1, 2, 3]], 10), ValueError, "inputs"),
    ("inputs_a_bool", lambda path: korvella.batch([[True, 2, 3, 4, 5, 6]], 10), TypeError,
     "volume_m3"),
    ("every_bool", lambda path: korvella.envelope(TABLE, 10, every=True), TypeError, "every"),
    ("sample_count_bool", lambda path: korvella.sample(True, seed=1, vary=ONE_VARIED),
     TypeError, "n"),
    ("sample_seed_bool", lambda path: korvella.sample(3, seed=True, vary=ONE_VARIED), TypeError,
     "seed"),
    ("sample_skip_fraction", lambda path: korvella.sample(3, seed=1, skip=1.5, vary=ONE_VARIED),
     TypeError, "skip"),
    ("sample_vary_a_number", lambda path: korvella.sample(3, seed=1, vary=5), TypeError, "vary"),
    ("sample_vary_numbers", lambda path: korvella.sample(3, seed=1, vary=[5]), TypeError, "vary"),
    ("dispersion_of_numbers", lambda path: korvella.dispersion([1, 2, 3]), TypeError,
     "summaries"),
    ("dispersion_of_bytes", lambda path: korvella.dispersion(b"1,2\n"), TypeError, "summaries"),
    ("dispersion_of_plain_numbers", lambda path: korvella.dispersion(np.zeros(3)), TypeError,
     "summaries"),
    ("dispersion_ci_bool", lambda path: korvella.dispersion("", ci=True), TypeError, "ci"),
    ("dispersion_prob_a_number", lambda path: korvella.dispersion("", prob=5), TypeError, "prob"),
    ("solve_input_a_number", lambda path: korvella.solve(10, 5, "seconds=3"), TypeError, "input"),
    ("solve_target_bool", lambda path: korvella.solve(10, "volume_m3", ("seconds", True)),
     TypeError, "target's VALUE"),
    ("solve_target_alone", lambda path: korvella.solve(10, "volume_m3", 3), TypeError, "target"),
    ("solve_within_texts",
     lambda path: korvella.solve(10, "volume_m3", "seconds=3", within=("0", "1")), TypeError,
     "within's LOW"),
    ("solve_within_one", lambda path: korvella.solve(10, "volume_m3", "seconds=3", within=(1,)),
     TypeError, "within"),
    ("decimal_separator_a_number", lambda path: korvella.log_text(10, decimal_separator=5),
     TypeError, "decimal_separator"),
    ("read_number_of_a_number", lambda path: korvella.read_number(5), TypeError, "text"),
    ("load_flight_of_a_number", lambda path: korvella.load_flight(5), TypeError, "path"),
    ("save_flight_to_a_number", lambda path: korvella.save_flight(5), TypeError, "path"),
    ("save_flight_nan", lambda path: korvella.save_flight(path, volume_m3=float("nan")),
     ValueError, "volume_m3"),
    ("save_flight_inf", lambda path: korvella.save_flight(path, probe_mass_g=-math.inf),
     ValueError, "probe_mass_g"),
    ("save_flight_tick_a_number", lambda path: korvella.save_flight(path, tick_ms=5), TypeError,
     "tick_ms"),
    ("save_flight_title_bytes", lambda path: korvella.save_flight(path, title=b"up"), TypeError,
     "title"),
    ("save_flight_spread_a_list", lambda path: korvella.save_flight(path, spread=[3]), TypeError,
     "spread"),
    ("save_flight_spread_key",
     lambda path: korvella.save_flight(path, spread={"n": 3, "sed": 1, "vary": ONE_VARIED}),
     TypeError, "sed"),
    ("save_flight_spread_count_bool",
     lambda path: korvella.save_flight(path, spread={"n": True, "seed": 1, "vary": ONE_VARIED}),
     TypeError, "spread's n"),
    ("save_flight_spread_dist_a_number",
     lambda path: korvella.save_flight(path, spread={"n": 3, "seed": 1,
                                                     "vary": [("volume_m3", 5)]}),
     TypeError, "spread's vary"),
]


@pytest.mark.parametrize("name,call,error,named", PYTHON_REFUSALS,
                         ids=[r[0] for r in PYTHON_REFUSALS])
def test_python_refusals_name_the_argument(tmp_path, name, call, error, named):
    with pytest.raises(error) as raised:
        call(tmp_path / "f.korvella")
    assert type(raised.value) is error
    message = str(raised.value)
    assert re.search(rf"(^|\W){re.escape(named)}(\W|$)", message), message
    assert "\n" not in message
    assert not list(tmp_path.iterdir()), "a refused flight file is written"


# A long call interrupted by SIGINT in a python of its own: the seconds from the signal to
# KeyboardInterrupt, the threads left over, and whether a small call gives the same answer
# after the interrupt as before it.
INTERRUPTED = """
import json, os, signal, sys, threading, time
import numpy as np
import korvella

table = np.tile([0.025, 0.00138, 20, 7, 0.25, 2], (6000, 1))
long, small = {
    "batch": (lambda: korvella.batch(table, 32767),
              lambda: korvella.batch(table[:3], 3000).tobytes()),
    "envelope": (lambda: korvella.envelope(table, 32767),
                 lambda: korvella.envelope(table[:3], 3000, every=7).text),
    "sample": (lambda: korvella.sample(10**8, seed=1, vary={"volume_m3": "normal:1%"}),
               lambda: korvella.sample(5, seed=1, vary={"volume_m3": "normal:1%"}).tobytes()),
}[sys.argv[1]]
before = small()
threads = len(os.listdir("/proc/self/task"))
sent = []

def interrupt():
    sent.append(time.monotonic())
    os.kill(os.getpid(), signal.SIGINT)

timer = threading.Timer(0.5, interrupt)
timer.start()
try:
    long()
    answer = {"interrupted": False}
except KeyboardInterrupt:
    answer = {"interrupted": True, "seconds": time.monotonic() - sent[0]}
timer.join()
answer["threads_left"] = len(os.listdir("/proc/self/task")) - threads
answer["same_after"] = small() == before
print(json.dumps(answer))
"""


# Each long call flies or draws for many seconds uninterrupted, far beyond the half second
# before the signal.
@pytest.mark.parametrize("call", ["batch", "envelope", "sample"])
def test_sigint_interrupts_a_long_call_promptly(call):
    out = subprocess.run([sys.executable, "-c", INTERRUPTED, call], capture_output=True,
                         text=True, check=True, timeout=300)
    answer = json.loads(out.stdout)
    assert answer["interrupted"], "the call ran to its end"
    assert answer["seconds"] < 1.0
    assert answer["threads_left"] == 0
    assert answer["same_after"]


def test_import_loads_no_qt():
    code = ("import korvella\nkorvella.fly(10)\nkorvella.batch([[1, 2, 3, 4, 5, 6]], 10)\n"
            "maps = open('/proc/self/maps').read()\n"
            "print('_core' in maps, 'libQt' in maps)\n")
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                         check=True).stdout
    assert out.split() == ["True", "False"]


def test_stub_matches_the_module():
    stub = pathlib.Path(korvella.__file__).with_suffix(".pyi")
    tree = ast.parse(stub.read_text())
    functions = {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}
    assert set(functions) == {name for name in korvella.__all__
                              if inspect.isfunction(getattr(korvella, name))}
    for name, node in functions.items():
        args = node.args
        stubbed = [a.arg for a in args.posonlyargs + args.args + args.kwonlyargs]
        assert stubbed == list(inspect.signature(getattr(korvella, name)).parameters), name


STUB = ast.parse(pathlib.Path(korvella.__file__).with_suffix(".pyi").read_text())
STUB_FUNCTIONS = {node.name: node for node in STUB.body if isinstance(node, ast.FunctionDef)}
STUB_CLASSES = {node.name: node for node in STUB.body if isinstance(node, ast.ClassDef)}


def stub_attributes(name):
    """The annotated attributes of a class of the stub, by name, with their annotations."""
    return {node.target.id: ast.unparse(node.annotation) for node in STUB_CLASSES[name].body
            if isinstance(node, ast.AnnAssign)}


@pytest.mark.parametrize("name", sorted(STUB_FUNCTIONS))
def test_stub_takes_the_launch_inputs_of_the_extension(name):
    """A function taking the launch inputs takes every one the extension has, in its order, as
    keywords of a value or its text: a new input cannot leave the stub behind."""
    inputs = list(korvella._core.INPUT_COLUMNS)
    stubbed = [a.arg for a in STUB_FUNCTIONS[name].args.kwonlyargs
               if ast.unparse(a.annotation) == "_Value"]
    runtime = inspect.signature(getattr(korvella, name)).parameters
    assert stubbed == (inputs if set(inputs) & set(runtime) else [])


def test_stub_has_a_flight_attribute_for_every_quantity_of_the_extension():
    attributes = stub_attributes("Flight")
    columns = (korvella._core.TIME_COLUMN, *korvella._core.QUANTITY_COLUMNS)
    assert attributes[korvella._core.TIME_COLUMN] == "npt.NDArray[np.int64]"
    for quantity in korvella._core.QUANTITY_COLUMNS:
        assert attributes.get(quantity) == "npt.NDArray[np.float64]", quantity
    # Every other attribute is one a flight sets: none is left over from a quantity gone.
    assert set(attributes) - set(columns) == set(vars(korvella.fly(1)))


# name, a value of the class as the module makes it
STUB_VALUES = [
    ("Solution", lambda: korvella.solve(600, "probe_mass_g", ("peak_altitude_m", 100))),
    ("Dispersion", lambda: korvella.dispersion(korvella.batch([[1, 2, 3, 4, 5, 6]] * 3, 100),
                                               ci=0.9, prob="seconds>=1")),
    ("Envelope", lambda: korvella.envelope([[1, 2, 3, 4, 5, 6]] * 3, 100, every=7, threads=1)),
    ("FlightFile", lambda: korvella.load_flight(EXAMPLE_FLIGHTS[0])),
]


@pytest.mark.parametrize("name,make", STUB_VALUES, ids=[v[0] for v in STUB_VALUES])
def test_stub_has_the_attributes_of_each_value(name, make):
    assert set(stub_attributes(name)) == set(vars(make()))


def test_stub_has_every_table_of_the_module():
    tables = {name for name in korvella.__all__ if not callable(getattr(korvella, name))}
    annotated = {node.target.id for node in STUB.body if isinstance(node, ast.AnnAssign)}
    # The package's own dunders (__version__) are annotated too, outside __all__.
    assert {name for name in annotated if not name.startswith("__")} == tables
    assert all(hasattr(korvella, name) for name in annotated)


def test_help_states_the_tables_as_the_extension_has_them():
    core = korvella._core
    inputs = core.count_word(len(core.INPUT_COLUMNS))
    assert f"The {inputs} launch inputs are keyword arguments" in korvella.__doc__
    assert f"{inputs} values drawn" in korvella.sample_text.__doc__
    assert f"(0 to {core.LAST_SECOND})" in korvella.fly.__doc__
    assert f"or {core.DEFAULT_LEVEL!r}." in korvella.dispersion.__doc__
    assert f"the percentiles given, {tuple(core.PERCENTS)!r}" in korvella.Envelope.__doc__
    assert "/".join(map(str, core.PERCENTS)) + " % values" in korvella.envelope.__doc__
    table_doc = " ".join(korvella.Dispersion.__doc__.split())
    assert ", ".join(f"``{name}``" for name in core.STATISTICS[:-1]) in table_doc
    assert f"one row of {inputs} launch values a flight" in core.INPUTS_PROBLEM
    with pytest.raises(TypeError, match=f"rows of {inputs} values"):
        korvella.batch([object()], 10)
    # No name of a table is left in braces where its figure belongs.
    for name in korvella.__all__:
        doc = inspect.getdoc(getattr(korvella, name))
        if doc is not None:
            assert not re.search(r"\{[a-z_]+\}", doc), name
    assert not re.search(r"\{[a-z_]+\}", korvella.__doc__)


@pytest.mark.parametrize("ci", [None, 0.9], ids=["plain", "with_intervals"])
def test_dispersion_values_are_the_numbers_of_its_text(ci):
    inputs = korvella.sample(150, seed=5, vary={"gas_loss_g_m2_s": "normal:20%",
                                                "volume_m3": "normal:30%"})
    spread = korvella.dispersion(korvella.batch(inputs, np.resize([32767, 300], 150)), ci=ci,
                                 prob=["landing_time_s<=5000", "landing_distance_m>=0"])
    table, stops, landing, *queries = spread.text.rstrip("\n").split("\n\n")
    lines = table.splitlines()
    assert list(spread.table.dtype.names) == lines[0].split(",")
    for record, line in zip(spread.table, lines[1:], strict=True):
        fields = line.split(",")
        assert (record["column"], record["count"]) == (fields[0], int(fields[1]))
        for name, text in zip(spread.table.dtype.names[2:], fields[2:], strict=True):
            value = float(record[name])
            assert math.isnan(value) if text == "" else bits(value) == bits(float(text)), name
    assert spread.stops == {f[0]: int(f[1]) for f in
                            (line.split(",") for line in stops.splitlines()[1:])}
    assert landing.splitlines()[1:] == [f"landed,{spread.landed}",
                                        f"never_landed,{spread.never_landed}"]
    assert len(queries) == 1 and len(spread.queries) == 2


def test_dispersion_of_records_refuses_as_of_their_lines():
    records = korvella.batch([[1, 2, 3, 4, 5, 6]] * 3, 100)
    records["stop"][1] = "x"
    with pytest.raises(ValueError, match="^line 2: the stop column holds no reason a flight "
                                         "stops for$"):
        korvella.dispersion(records)
    # A whole column given as floats is taken as int() takes it, refusals and all.
    floats = np.array(korvella.batch([[1, 2, 3, 4, 5, 6]] * 2, 100).tolist(),
                      dtype=[(n, "U8" if n == "stop" else "f8") for n in korvella.SUMMARY_COLUMNS])
    floats["seconds"] += 0.5
    assert korvella.dispersion(floats).text == korvella.dispersion(
        korvella.batch([[1, 2, 3, 4, 5, 6]] * 2, 100)).text
    floats["peak_time_s"][1] = np.nan
    with pytest.raises(ValueError, match="cannot convert float NaN to integer"):
        korvella.dispersion(floats)


def test_everything_public_is_documented():
    for name in korvella.__all__:
        item = getattr(korvella, name)
        if inspect.isfunction(item) or inspect.isclass(item):
            assert inspect.getdoc(item), name
    for name in dir(korvella._core):
        item = getattr(korvella._core, name)
        if callable(item) and not name.startswith("_"):
            assert len(item.__doc__.splitlines()) > 2, name  # pybind11's signature line, then ours


# ---- Flight files ------------------------------------------------------------------------------

# The example flights; the example lessons hold a "lesson" as well, which the module's
# save_flight, writing a flight, has no argument for.
EXAMPLE_FLIGHTS = sorted(
    p
    for p in (pathlib.Path(__file__).resolve().parents[2] / "examples").glob("*.korvella")
    if not p.name.startswith("lesson-")
)


@pytest.mark.parametrize("path", EXAMPLE_FLIGHTS, ids=[p.stem for p in EXAMPLE_FLIGHTS])
def test_flight_file_saved_back_byte_for_byte(tmp_path, path):
    found = korvella.load_flight(path)
    again = tmp_path / "again.korvella"
    korvella.save_flight(
        again, title=found.title, note=found.note, spread=found.spread, tick_ms=found.tick_ms,
        **found.inputs,
    )
    assert again.read_bytes() == path.read_bytes()
    assert not [p for p in tmp_path.iterdir() if p != again], "the temporary file is left"


def test_loaded_flight_flies_as_typed_values(tmp_path):
    path = tmp_path / "typed.korvella"
    korvella.save_flight(path, volume_m3="0,03", gas_loss_g_m2_s="1e-3", probe_mass_g=18)
    loaded = korvella.fly_flight(path, 3000)
    typed = korvella.fly(3000, volume_m3="0,03", gas_loss_g_m2_s="1e-3", probe_mass_g=18)
    for column in korvella.COLUMNS:
        np.testing.assert_array_equal(loaded.columns[column], typed.columns[column])
    assert korvella.load_flight(path).inputs["probe_mass_g"] == "18"


@pytest.mark.parametrize(
    "name,text",
    [
        ("not_json", b"{ no"),
        ("other_format", b'{"format": "other", "version": 1}\n'),
        ("later_version", b'{"format": "korvella-flight", "version": 99}\n'),
    ],
)
def test_refused_flight_file_raises_the_window_message(tmp_path, name, text):
    path = tmp_path / f"{name}.korvella"
    path.write_bytes(text)
    with pytest.raises(ValueError, match=re.escape(str(path)) + ": ") as raised:
        korvella.load_flight(path)
    assert "\n" not in str(raised.value)


def test_missing_flight_file_and_bad_spread_raise(tmp_path):
    with pytest.raises(ValueError, match="missing.korvella"):
        korvella.load_flight(tmp_path / "missing.korvella")
    with pytest.raises(ValueError, match="--vary.s distribution is"):
        korvella.save_flight(
            tmp_path / "bad.korvella", spread={"n": 5, "seed": 1, "vary": {"volume_m3": "odd:3"}}
        )
    assert not list(tmp_path.iterdir())
    with pytest.raises(OSError):
        korvella.save_flight(tmp_path / "no-such-folder" / "f.korvella")


# ---- Envelope ----------------------------------------------------------------------------------

def nearest_rank(values, percent):
    ordered = np.sort(values)
    rank = max(1, math.ceil(percent / 100 * len(ordered)))
    return ordered[rank - 1]


@pytest.mark.parametrize("every,threads,to_landing", [(1, 1, False), (7, 3, False), (3, 2, True)],
                         ids=["every_second", "every_7_threads", "every_3_to_landing"])
def test_envelope_equals_percentiles_of_each_flight(every, threads, to_landing):
    table = korvella.sample(11, seed=4, vary={"gas_loss_g_m2_s": "normal:40%",
                                              "volume_m3": "uniform:5%"})
    table = np.concatenate([table, np.array([(1e300, 0, 0, 0, 0, 0)], dtype=table.dtype)])
    flights = [korvella.fly(5000, **dict(zip(korvella.INPUT_COLUMNS, row))) for row in table]
    found = korvella.envelope(table, 5000, every=every, threads=threads, to_landing=to_landing)
    assert found.time_s.tolist() == list(range(0, 5001, every))
    assert found.flights[0] == len(flights)
    # With to_landing a flight counts up to its summary's landing second, that second included.
    landings = [f.summary["landing_time_s"] for f in flights]
    last = [min(len(f.columns["time_s"]), landing) if to_landing and not np.isnan(landing)
            else len(f.columns["time_s"]) for f, landing in zip(flights, landings)]
    assert not to_landing or sum(not np.isnan(landing) for landing in landings) > 1
    for i, second in enumerate(found.time_s[1:], start=1):
        flying = [f for f, end in zip(flights, last) if end >= second]
        assert found.flights[i] == len(flying)
        for quantity in korvella.COLUMNS[1:]:
            if not flying:
                assert np.isnan(found[quantity][i]).all()
                continue
            values = np.sort([f.columns[quantity][second - 1] for f in flying])
            ranks = [max(1, math.ceil(p * len(values) / 100)) for p in found.percents]
            np.testing.assert_array_equal(found[quantity][i], values[np.array(ranks) - 1])


# name, seconds (one for all, or one a flight), every, threads, to_landing
ENVELOPES = [
    ("one_seconds_every_k", 7000, 25, 2, False),
    ("mixed_seconds_smallest_k", [5000, 1200, 5000, 0, 3100], None, 3, False),
    ("to_landing_every_k", 7000, 25, 2, True),
]


@pytest.mark.parametrize("name,seconds,every,threads,to_landing", ENVELOPES,
                         ids=[e[0] for e in ENVELOPES])
def test_envelope_equals_flightlog(flightlog, name, seconds, every, threads, to_landing):
    table = korvella.sample(40, seed=12, vary={"volume_m3": "uniform:0.02:0.15",
                                               "gas_loss_g_m2_s": "normal:30%"})
    steps = np.resize(seconds, len(table))
    args = ["--envelope", "-j", str(threads)] + (["--every", str(every)] if every else [])
    args += ["--to-landing"] if to_landing else []
    cli = flightlog(*args, stdin=batch_lines(table, steps).encode())
    found = korvella.envelope(table, seconds if np.ndim(seconds) == 0 else steps, every=every,
                              threads=threads, to_landing=to_landing)
    assert found.text.encode() == cli.stdout
    lines = cli.stdout.decode().splitlines()
    assert lines[0] == (f"# envelope: 40 flights, seconds 0 to {steps.max()}, "
                        f"every {found.every} s" + (", each to its landing" if to_landing else ""))
    assert found.time_s.tolist() == list(range(0, int(steps.max()) + 1, found.every))
    # Value for value: the arrays are the rows, an empty field NaN.
    rows = {(int(f[0]), f[1]): f[2:] for f in (line.split(",") for line in lines[2:])}
    for i, second in enumerate(found.time_s):
        for quantity in korvella.COLUMNS[1:]:
            count, *texts = rows[(int(second), quantity)]
            assert int(count) == found.flights[i]
            expected = [float(t) if t else math.nan for t in texts]
            np.testing.assert_array_equal(found[quantity][i], expected)
    # A flight that stopped early leaves the count.
    assert found.flights[0] == 40 and found.flights[-1] < 40
