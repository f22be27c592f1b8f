"""Flights flown in parts on an executor: any :class:`concurrent.futures.Executor` (threads or
processes) or a Dask ``distributed.Client``, on this machine or a cluster's.

The parts are ``flightlog``'s: a run of neighbouring lines, as ``--first-line`` numbers them,
and for the envelope ``--envelope --part N``'s text, joined as ``--from-parts`` joins it. A
flight depends on its line alone, a summary is the flight's own, and the envelope's percentiles
are exact over the flights joined, whatever order the parts come back in: so the answer is the
same, byte for byte, on one thread, many threads, a process pool or a cluster.

A part's size is chosen so that scheduling stays small against flying. A part asks for about
``_PART_SECONDS`` flown seconds (4.2 million, a second or so of one core's flying, where a Dask
cluster's round trip for a task costs a few milliseconds: under 1 %), yet there are at least as
many parts as the executor has workers, so that none stands idle. At most one part's flying is
left for the last worker alone at the end, which is small beside the whole where the whole is
long enough to be worth spreading. An envelope's part is further held to about
``_PART_TEXT_BYTES`` of text, which every part is while it travels back to be joined.
"""

from __future__ import annotations

import concurrent.futures
import os
from collections.abc import Callable, Iterator
from typing import Any

import numpy as np

from . import _core

# Flown seconds a part asks for, launch included: about a second of one core's flying.
_PART_SECONDS = 1 << 22
# An envelope part's text at most, at about this many bytes a row.
_PART_TEXT_BYTES = 32 << 20
_ROW_BYTES = 200


def _is_dask_client(executor: Any) -> bool:
    return type(executor).__module__.split(".")[0] == "distributed" and hasattr(
        executor, "gather"
    )


def _workers(executor: Any) -> int:
    """Parts the executor flies at once, or the cores here where it does not say."""
    if _is_dask_client(executor):
        return max(sum(executor.nthreads().values()), 1)
    return max(getattr(executor, "_max_workers", None) or os.cpu_count() or 1, 1)


def _check_executor(executor: Any) -> None:
    if not isinstance(executor, concurrent.futures.Executor) and not _is_dask_client(executor):
        raise TypeError(
            "executor takes a concurrent.futures.Executor or a Dask distributed.Client, not "
            f"{type(executor).__name__}"
        )


def _part_flights(steps: np.ndarray, executor: Any, flights_per_part: Any,
                  most: int | None = None) -> int:
    """Flights in each part but the last: as given, or from the seconds to fly (see above)."""
    n = len(steps)
    if flights_per_part is not None:
        if isinstance(flights_per_part, bool) or not isinstance(flights_per_part, (int, np.integer)):
            raise TypeError(
                f"flights_per_part takes a whole number, not {type(flights_per_part).__name__}"
            )
        if flights_per_part < 1:
            raise ValueError("flights_per_part must be at least 1")
        return int(flights_per_part)
    flown = int(steps.sum(dtype=np.int64)) + n
    parts = max(-(-flown // _PART_SECONDS), _workers(executor))
    size = max(-(-n // max(min(parts, n), 1)), 1)
    return size if most is None else max(min(size, most), 1)


def _run_parts(executor: Any, work: Callable[..., Any], parts: list[tuple]) -> Iterator[tuple]:
    """Each part's (index, result) as it comes back, in any order. A part that failed raises
    its error here, and the parts not yet back are cancelled, so that nothing is answered from
    fewer parts than asked for."""
    if _is_dask_client(executor):
        from distributed import as_completed

        futures = {executor.submit(work, *args, pure=False): i for i, args in enumerate(parts)}
        done = as_completed(list(futures))

        def cancel() -> None:
            executor.cancel(list(futures))
    else:
        futures = {executor.submit(work, *args): i for i, args in enumerate(parts)}
        done = concurrent.futures.as_completed(list(futures))

        def cancel() -> None:
            for future in futures:
                future.cancel()
    try:
        for future in done:
            index = futures.pop(future)
            yield index, future.result()
    finally:
        if futures:
            cancel()


def _fly_batch_part(table: np.ndarray, steps: np.ndarray, threads: int) -> tuple:
    return _core.batch(table, steps, threads)


def _fly_envelope_part(table: np.ndarray, steps: np.ndarray, first_line: int, of: int,
                       every: int, to_landing: bool, threads: int) -> bytes:
    return _core.envelope_part(table, steps, first_line, of, every, to_landing, threads)


def _split(n: int, size: int) -> list[tuple[int, int]]:
    return [(start, min(start + size, n)) for start in range(0, n, size)]


def batch_in_parts(table: np.ndarray, steps: np.ndarray, threads: int, executor: Any,
                   flights_per_part: Any) -> tuple[np.ndarray, np.ndarray]:
    """The summaries' numbers and stops of every line, flown in parts on the executor and put
    back in line order."""
    _check_executor(executor)
    n = len(table)
    spans = _split(n, _part_flights(steps, executor, flights_per_part))
    numbers = np.empty((n, len(_core.NUMERIC_COLUMNS)))
    stops = np.empty(n, np.uint8)
    back = 0
    parts = [(table[a:b].copy(), steps[a:b].copy(), threads) for a, b in spans]
    for index, (part_numbers, part_stops) in _run_parts(executor, _fly_batch_part, parts):
        a, b = spans[index]
        if len(part_numbers) != b - a or len(part_stops) != b - a:
            raise RuntimeError(
                f"the part of lines {a + 1} to {b} came back with {len(part_stops)} of its "
                f"{b - a} flights"
            )
        numbers[a:b] = part_numbers
        stops[a:b] = part_stops
        back += 1
    if back != len(spans):
        raise RuntimeError(f"{back} of the {len(spans)} parts came back")
    return numbers, stops


def envelope_in_parts(table: np.ndarray, steps: np.ndarray, every: int | None, threads: int,
                      to_landing: bool, executor: Any, flights_per_part: Any) -> dict:
    """The envelope's core record (as ``_core.envelope`` gives it) of flights flown in
    ``flightlog --envelope --part``'s parts on the executor, joined as ``--from-parts`` joins."""
    _check_executor(executor)
    n = len(table)
    last = int(steps.max()) if n else 0
    if n == 0:
        return _core.envelope(table, steps, every, threads, to_landing)
    k = _core.envelope_every(n, last, every)
    rows = last // k + 1
    size = _part_flights(steps, executor, flights_per_part,
                         most=None if flights_per_part is not None
                         else _PART_TEXT_BYTES // (rows * _ROW_BYTES))
    spans = _split(n, size)
    parts = [(table[a:b].copy(), steps[a:b].copy(), a + 1, n, k, to_landing, threads)
             for a, b in spans]
    join = _core.EnvelopeJoin()
    back = 0
    for _, text in _run_parts(executor, _fly_envelope_part, parts):
        join.take(text)
        del text
        back += 1
    if back != len(spans):
        raise RuntimeError(f"{back} of the {len(spans)} parts came back")
    # The join itself refuses parts that hold fewer flights than the envelope's.
    return join.result()
