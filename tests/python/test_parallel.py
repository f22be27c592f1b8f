"""One answer on any executor: batch, the dispersion of its summaries and the envelope flown in
flightlog's parts on threads, on a process pool and on a Dask cluster of two worker processes
equal the answer flown in one go on one thread, byte for byte; the envelope's parts are
flightlog's own; and a part that goes missing, comes back short or dies with its worker never
makes a shorter answer."""
import concurrent.futures
import os
import signal
import threading
import time

import numpy as np
import pytest

import korvella

N = 120
VARY = {"volume_m3": "uniform:5%", "gas_loss_g_m2_s": "normal:10%", "probe_mass_g": "normal:3%"}
LAUNCHES = korvella.sample(N, seed=11, vary=VARY)
# Flights of different lengths, so that the parts' last seconds differ.
SECONDS = (1200 + 400 * (np.arange(N) % 7)).astype(np.int64)


def answers(executor=None, flights_per_part=None, to_landing=False):
    """Everything that must not depend on how the flights were spread: the summaries' bytes,
    the dispersion's text and the envelope's text and arrays."""
    options = {} if executor is None else {"executor": executor,
                                           "flights_per_part": flights_per_part}
    threads = 1 if executor is None else None
    runs = korvella.batch(LAUNCHES, SECONDS, threads=threads, **options)
    band = korvella.envelope(LAUNCHES, SECONDS, threads=threads, to_landing=to_landing, **options)
    spread = korvella.dispersion(runs, ci=0.9, prob=["peak_altitude_m>=300"])
    return {
        "batch": runs.tobytes(),
        "dispersion": spread.text,
        "envelope": band.text,
        "envelope_arrays": [band.time_s.tobytes(), band.flights.tobytes()]
        + [band.values[q].tobytes() for q in sorted(band.values)],
    }


@pytest.fixture(scope="module")
def expected():
    return {to_landing: answers(to_landing=to_landing) for to_landing in (False, True)}


EXECUTORS = {
    "threads": lambda: concurrent.futures.ThreadPoolExecutor(3),
    "processes": lambda: concurrent.futures.ProcessPoolExecutor(2),
}


@pytest.mark.parametrize("kind", sorted(EXECUTORS))
@pytest.mark.parametrize("flights_per_part", [None, 1, 17, N])
def test_executor_gives_the_answer_of_one_thread(expected, kind, flights_per_part):
    with EXECUTORS[kind]() as executor:
        assert answers(executor, flights_per_part) == expected[False]


@pytest.mark.parametrize("kind", sorted(EXECUTORS))
def test_envelope_to_landing_in_parts(expected, kind):
    with EXECUTORS[kind]() as executor:
        assert answers(executor, 9, to_landing=True) == expected[True]


def test_threads_within_parts_change_nothing(expected):
    with concurrent.futures.ThreadPoolExecutor(2) as executor:
        runs = korvella.batch(LAUNCHES, SECONDS, threads=3, executor=executor,
                              flights_per_part=40)
        band = korvella.envelope(LAUNCHES, SECONDS, threads=3, executor=executor,
                                 flights_per_part=40)
    assert runs.tobytes() == expected[False]["batch"]
    assert band.text == expected[False]["envelope"]


def test_no_flights_on_an_executor():
    with concurrent.futures.ThreadPoolExecutor(2) as executor:
        assert len(korvella.batch(np.zeros((0, 6)), 10, executor=executor)) == 0
        band = korvella.envelope(np.zeros((0, 6)), 10, executor=executor)
    assert band.text == korvella.envelope(np.zeros((0, 6)), 10).text


def batch_lines(rows, seconds):
    return "".join(f"{s}," + ",".join(repr(float(v)) for v in row) + "\n"
                   for s, row in zip(seconds, rows))


ROWS = [list(record) for record in LAUNCHES.tolist()]


@pytest.mark.parametrize("first, last, to_landing", [(0, 10, False), (37, 61, True),
                                                    (119, 120, False)])
def test_envelope_part_is_flightlogs(flightlog, first, last, to_landing):
    every = 3
    wanted = flightlog("--envelope", "--part", str(N), "--every", str(every), "--first-line",
                       str(first + 1), *(["--to-landing"] if to_landing else []), "-j", "2",
                       stdin=batch_lines(ROWS[first:last], SECONDS[first:last]).encode()).stdout
    table = np.array(ROWS[first:last])
    made = korvella._core.envelope_part(table, SECONDS[first:last].astype(np.int32), first + 1,
                                        N, every, to_landing, 2)
    assert made == wanted


def test_flightlogs_parts_join_into_the_envelope(flightlog):
    """Parts made by flightlog, given in any order, join into the envelope flown in one go."""
    join = korvella._core.EnvelopeJoin()
    every = korvella.envelope(LAUNCHES, SECONDS).every
    for first, last in [(80, 120), (0, 33), (33, 80)]:
        join.take(flightlog("--envelope", "--part", str(N), "--every", str(every),
                            "--first-line", str(first + 1),
                            stdin=batch_lines(ROWS[first:last], SECONDS[first:last]).encode())
                  .stdout)
    assert join.result()["text"] == korvella.envelope(LAUNCHES, SECONDS, threads=1).text


class LosingExecutor(concurrent.futures.ThreadPoolExecutor):
    """Threads whose second part's answer comes back altered by `spoil`, as a faulty transport
    or a worker that stopped early might give it."""

    def __init__(self, spoil):
        super().__init__(2)
        self.spoil = spoil
        self.parts = 0

    def submit(self, fn, /, *args, **kwargs):
        self.parts += 1
        if self.parts != 2:
            return super().submit(fn, *args, **kwargs)
        return super().submit(lambda: self.spoil(fn(*args, **kwargs)))


def short_summaries(found):
    numbers, stops = found
    return numbers[:-1], stops[:-1]


def cut_part(text):
    return text[: text.rindex(b"\n", 0, len(text) - 1) + 1]  # its end line lost


def dropped_rows(text):
    lines = text.split(b"\n")
    return b"\n".join(lines[:2] + lines[-2:])  # header, row header and end: no flights


@pytest.mark.parametrize("call, spoil, error, words", [
    ("batch", short_summaries, RuntimeError, "came back with 19 of its 20 flights"),
    ("envelope", cut_part, ValueError, "cut short"),
    ("envelope", dropped_rows, ValueError, "holds 0 flights"),
    ("batch", lambda found: 1 / 0, ZeroDivisionError, "division"),
])
def test_a_spoilt_part_is_an_error_not_a_shorter_answer(call, spoil, error, words):
    with LosingExecutor(spoil) as executor:
        with pytest.raises(error, match=words):
            getattr(korvella, call)(LAUNCHES, SECONDS, executor=executor, flights_per_part=20)


@pytest.mark.parametrize("executor, flights_per_part, error, words", [
    (object(), None, TypeError, "concurrent.futures.Executor or a Dask"),
    ("threads", 0, ValueError, "at least 1"),
    ("threads", 2.5, TypeError, "whole number"),
    ("threads", True, TypeError, "whole number"),
])
def test_refused_executor_arguments(executor, flights_per_part, error, words):
    if executor == "threads":
        executor = concurrent.futures.ThreadPoolExecutor(1)
    for call in (korvella.batch, korvella.envelope):
        with pytest.raises(error, match=words):
            call(LAUNCHES, SECONDS, executor=executor, flights_per_part=flights_per_part)


def test_parts_size_keeps_scheduling_small():
    """Whole flights come in parts of about a second's flying, at least a part a worker."""
    from korvella._parallel import _PART_SECONDS, _part_flights

    with concurrent.futures.ThreadPoolExecutor(2) as executor:
        whole = np.full(10_000, korvella.LAST_SECOND)
        size = _part_flights(whole, executor, None)
        assert abs(size * (korvella.LAST_SECOND + 1) - _PART_SECONDS) <= korvella.LAST_SECOND + 1
        assert _part_flights(np.full(10, 60), executor, None) == 5


# ---- A Dask cluster of two worker processes on this machine ------------------------------------


@pytest.fixture(scope="module")
def dask_client(tmp_path_factory):
    import dask
    import distributed

    scratch = tmp_path_factory.mktemp("dask")
    with dask.config.set({"temporary-directory": str(scratch)}):
        cluster = distributed.LocalCluster(
            n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
            dashboard_address=None, local_directory=str(scratch), silence_logs=50)
        client = distributed.Client(cluster)
        try:
            yield client
        finally:
            client.close()
            cluster.close()


# Debian's Dask starts Tornado's loop the way Tornado 6.2 deprecates.
pytestmark_dask = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")


@pytestmark_dask
def test_dask_cluster_gives_the_answer_of_one_thread(expected, dask_client):
    workers = dask_client.scheduler_info()["workers"]
    assert len(workers) == 2
    assert all(address.startswith("tcp://127.0.0.1:") for address in workers)
    assert answers(dask_client) == expected[False]
    assert answers(dask_client, 7, to_landing=True) == expected[True]


@pytestmark_dask
def test_dask_worker_killed_mid_run(dask_client):
    """A worker killed while it flies: the parts it held are flown again elsewhere and the
    answer is the same, or the call raises; it never answers with fewer flights."""
    table = np.tile(np.array(ROWS[:1]), (300, 1))
    table[:, 5] = 1 + np.arange(300) / 1000
    wanted = korvella.batch(table, korvella.LAST_SECOND, threads=2).tobytes()
    pids = dask_client.run(os.getpid)
    got = {}

    def run():
        try:
            got["answer"] = korvella.batch(table, korvella.LAST_SECOND, executor=dask_client,
                                           flights_per_part=5).tobytes()
        except Exception as error:  # noqa: BLE001 - any error is an honest answer here
            got["error"] = error

    runner = threading.Thread(target=run)
    runner.start()
    # Killed once the first parts are flying on the workers.
    deadline = time.monotonic() + 60
    while not any(dask_client.processing().values()):
        assert time.monotonic() < deadline, "no part ever started"
        time.sleep(0.01)
    victim = sorted(pids)[0]
    os.kill(pids[victim], signal.SIGKILL)
    runner.join(timeout=300)
    assert not runner.is_alive()
    if "answer" in got:
        assert got["answer"] == wanted
    else:
        assert not isinstance(got["error"], AssertionError), got["error"]
    # The nanny brings the worker back; the cluster answers again, and rightly.
    dask_client.wait_for_workers(2, timeout=60)
    assert korvella.batch(table[:20], korvella.LAST_SECOND, executor=dask_client).tobytes() \
        == wanted[: 20 * len(wanted) // 300]
