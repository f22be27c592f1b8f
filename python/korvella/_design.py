"""Flights found and drawn rather than given: the solve for a launch input, the sample of
launches spread around the inputs, the dispersion of their summaries and their envelope against
time."""

from __future__ import annotations

import numbers
from collections.abc import Iterable, Mapping
from typing import Any

import numpy as np

from . import (
    _WHOLE_COLUMNS,
    INPUT_COLUMNS,
    INPUTS_DTYPE,
    LAST_SECOND,
    STOPS,
    SUMMARY_COLUMNS,
    _core,
)
from ._flights import (
    _input_table,
    _inputs,
    _kind,
    _number,
    _seconds,
    _steps,
    _summaries,
    _text,
    _threads,
    _whole,
    _with_inputs,
)


class SolveError(ValueError):
    """A solve found no value in reach; the message is the one ``flightlog --solve`` prints.

    ``flights`` is how many flights the search flew.
    """

    def __init__(self, message: str, flights: int) -> None:
        super().__init__(message)
        self.flights = flights


class Solution:
    """What :func:`solve` found.

    Attributes:
        kind: ``"exact"`` (one flight meets the target exactly) or ``"jump"`` (the column
            jumps over the target between two neighbouring values of the input).
        value: the input's value found (for a jump, the lower of the two neighbours).
        values: the input's value of each flight in ``summaries``.
        summaries: the flight found, or the two neighbouring flights, as summary records.
        sides: per flight, ``"exact"``, or ``"below"``/``"above"``: its column's side of the
            target.
        flights: how many flights the search flew.
        message: for a jump, the note ``flightlog`` puts on standard error; else None.
        text: exactly what ``flightlog --solve`` prints on standard output.
    """

    def __init__(self, input: str, found: dict) -> None:
        self.kind: str = found["kind"]
        self.summaries: np.ndarray = _summaries(found["numbers"], found["stops"])
        self.values: np.ndarray = self.summaries[input].copy()
        self.value: float = float(self.values[0])
        self.sides: list[str] = list(found["sides"])
        self.flights: int = found["flights"]
        self.message: str | None = found["message"]
        self.text: str = found["text"]

    def __repr__(self) -> str:
        return f"<korvella.Solution {self.kind} {self.value!r}, {self.flights} flights>"


@_with_inputs
def solve(
    seconds: int,
    input: str,
    target: str | tuple[str, float],
    *,
    within: tuple[float, float] | None = None,
    **inputs: float | str,
) -> Solution:
    """Finds the value of the launch input ``input`` at which a summary column reaches a
    value, the other inputs as given: ``flightlog --solve INPUT --target COLUMN=VALUE``.

    ``target`` is ``"COLUMN=VALUE"`` or ``(COLUMN, VALUE)``, COLUMN one of
    :data:`TARGET_COLUMNS`. ``within=(LOW, HIGH)`` searches only there; otherwise the search
    widens out from the input's given value. A balloon that never lands lands at +infinity.
    Returns a :class:`Solution`; raises :class:`SolveError` where no value searched reaches
    the target, ValueError for bad arguments, each with ``flightlog``'s message.
    """
    steps = _seconds(seconds)
    _text("input", input)
    if not isinstance(target, str):
        if not _is_pair(target) or not isinstance(target[0], str):
            raise TypeError(f"target takes 'COLUMN=VALUE' or (COLUMN, VALUE), not {_kind(target)}")
        wanted = _number("target's VALUE", target[1])
        target = f"{target[0]}={wanted!r}"
    span = None
    if within is not None:
        if not _is_pair(within):
            raise TypeError(f"within takes (LOW, HIGH), not {_kind(within)}")
        span = (_number("within's LOW", within[0]), _number("within's HIGH", within[1]))
    found = _core.solve(steps, _inputs(inputs), input, target, span)
    if found["kind"] == "none":
        raise SolveError(found["message"], found["flights"])
    return Solution(input, found)


def _is_pair(value: Any) -> bool:
    return isinstance(value, (tuple, list)) and len(value) == 2


def _count(name: str, value: Any, option: str | None = None) -> int:
    """A count of lines, refused beyond its range in the words of ``option`` (``--`` and the
    argument's name unless given)."""
    value = _whole(name, value)
    if not 0 <= value <= _core.MAX_LINE_COUNT:
        raise ValueError(_core.line_count_problem(option or f"--{name}", 0))
    return value


_VARY_KINDS = "a mapping of INPUT to DIST or texts INPUT=DIST"


def _vary(vary: Mapping[str, str] | Iterable[str]) -> list[str]:
    if isinstance(vary, str):
        texts = [vary]
    elif isinstance(vary, Mapping):
        for name, dist in vary.items():
            if not isinstance(name, str) or not isinstance(dist, str):
                raise TypeError(f"vary takes {_VARY_KINDS}, not a mapping of {_kind(name)} "
                                f"to {_kind(dist)}")
        texts = [f"{name}={dist}" for name, dist in vary.items()]
    elif isinstance(vary, bytes) or not isinstance(vary, Iterable):
        raise TypeError(f"vary takes {_VARY_KINDS}, not {_kind(vary)}")
    else:
        texts = list(vary)
        for text in texts:
            if not isinstance(text, str):
                raise TypeError(f"vary takes {_VARY_KINDS}, not {_kind(text)} among them")
    if not texts:
        raise ValueError(_core.SAMPLE_VARY_PROBLEM)
    return texts


def _seed(seed: Any, name: str = "seed") -> int:
    seed = _whole(name, seed)
    if not 0 <= seed < 2**64:
        raise ValueError(_core.SEED_PROBLEM)
    return seed


@_with_inputs
def sample(
    n: int,
    *,
    seed: int,
    vary: Mapping[str, str] | Iterable[str],
    skip: int = 0,
    **inputs: float | str,
) -> np.ndarray:
    """``n`` launches spread around the given inputs, as ``flightlog --sample`` draws them:
    a structured array of :data:`INPUTS_DTYPE`, ready for :func:`batch`.

    ``vary`` gives each varied input its distribution in ``--vary``'s terms, either as a
    mapping ``{"gas_loss_g_m2_s": "normal:10%"}`` or as texts ``"INPUT=DIST"``:
    ``normal:SD``, ``normal:P%``, ``uniform:LOW:HIGH`` or ``uniform:P%``; they are drawn in the
    order given, at least one, as ``flightlog --sample`` needs. Line *i* depends on the seed
    and *i* alone; ``skip`` starts at line ``skip``. Ctrl+C stops the drawing with
    KeyboardInterrupt.
    """
    values = _inputs(inputs)
    table = _core.sample(0, values, _count("n", n, "--sample"), _count("skip", skip),
                         _seed(seed), _vary(vary))
    out = np.empty(len(table), INPUTS_DTYPE)
    for i, name in enumerate(INPUT_COLUMNS):
        out[name] = table[:, i]
    return out


@_with_inputs
def sample_text(
    seconds: int,
    n: int,
    *,
    seed: int,
    vary: Mapping[str, str] | Iterable[str],
    skip: int = 0,
    **inputs: float | str,
) -> str:
    """Exactly what ``flightlog --sample N --seed S --vary ... SECONDS VALUES...`` prints:
    batch lines, ``SECONDS`` and the {inputs} values drawn. See :func:`sample`."""
    return _core.sample_text(_seconds(seconds), _inputs(inputs), _count("n", n, "--sample"),
                             _count("skip", skip), _seed(seed), _vary(vary))


def _summary_numbers(records: np.ndarray) -> np.ndarray:
    """The records' numbers in the core's column order, each as the summary line writes it: a
    whole column as ``int()`` takes it (raising as it does for NaN or infinity, at the first
    record with one), the others as floats."""
    whole = [name for name in SUMMARY_COLUMNS if name in _WHOLE_COLUMNS]
    bad = [(np.flatnonzero(~np.isfinite(records[name])), name) for name in whole
           if records[name].dtype.kind == "f"]
    first = min(((where[0], whole.index(name), name) for where, name in bad if len(where)),
                default=None)
    if first is not None:
        int(records[first[2]][first[0]])
    numbers = np.empty((len(records), len(_core.NUMERIC_COLUMNS)))
    for i, name in enumerate(_core.NUMERIC_COLUMNS):
        column = records[name]
        if name in _WHOLE_COLUMNS and column.dtype.kind == "f":
            column = np.trunc(column) + 0.0  # int() has no negative zero
        numbers[:, i] = column
    return numbers


def _stop_indices(stops: np.ndarray) -> np.ndarray:
    """Each stop's index in :data:`STOPS`, or one past them for a stop that is none of them."""
    texts = stops.astype(str)
    indices = np.full(len(texts), len(STOPS), dtype=np.int64)
    for i, name in enumerate(STOPS):
        indices[texts == name] = i
    return indices


class Dispersion:
    """The spread of many flights' summaries, as ``flightlog --dispersion`` prints it (with
    ``--ci LEVEL`` and ``--prob QUERY`` where :func:`dispersion` was asked for them).

    Attributes:
        table: per numeric summary column, a record of ``column`` and of
            {statistics}
            (nearest-rank percentiles; NaN where the text is empty); with a level, then
            {intervals}: the ends of each percentile's
            distribution-free confidence interval (NaN where too few flights give one).
        level: the confidence level of the intervals, or None without them.
        queries: per query, a record of ``query`` (as given), ``hits``, ``of`` (the flights
            with a value in its column), ``fraction`` and its Wilson interval ``low`` and
            ``high`` (NaN where no flight has a value); empty without queries.
        stops: flights by how they stopped, by :data:`STOPS` name.
        landed, never_landed: flights that came back to launch height after the peak, and
            that did not.
        flights: the flights counted.
        text: exactly what ``flightlog --dispersion`` prints with the same options.
    """

    def __init__(self, found: Mapping[str, Any], level: float | None = None) -> None:
        self.text: str = found["text"]
        self.level = level
        texts = found["queries"]
        longest = max(map(len, texts), default=1)
        self.queries = np.empty(
            len(texts),
            dtype=[("query", f"U{longest}"), ("hits", np.int64), ("of", np.int64),
                   ("fraction", np.float64), ("low", np.float64), ("high", np.float64)],
        )
        self.queries["query"] = texts
        self.queries["hits"] = found["hits"]
        self.queries["of"] = found["of"]
        for i, name in enumerate(("fraction", "low", "high")):
            self.queries[name] = found["fractions"][:, i]
        fields = found["fields"]
        self.table = np.empty(
            len(found["columns"]),
            dtype=[("column", "U32"), ("count", np.int64)] + [(n, np.float64) for n in fields],
        )
        self.table["column"] = found["columns"]
        self.table["count"] = found["counts"]
        for i, name in enumerate(fields):
            self.table[name] = found["values"][:, i]
        self.stops: dict[str, int] = dict(found["stops"])
        self.landed: int = found["landed"]
        self.never_landed: int = found["never_landed"]
        self.flights: int = self.landed + self.never_landed

    def __getitem__(self, column: str) -> np.void:
        """The row of one summary column, e.g. ``d["peak_altitude_m"]["p95"]``."""
        rows = self.table[self.table["column"] == column]
        if len(rows) == 0:
            raise KeyError(column)
        return rows[0]

    def __repr__(self) -> str:
        return f"<korvella.Dispersion of {self.flights} flights>"

    def to_dataframe(self):
        """The table as a pandas DataFrame indexed by column (pandas must be installed)."""
        try:
            import pandas
        except ImportError as error:
            raise ImportError("Dispersion.to_dataframe needs pandas (python3-pandas)") from error
        return pandas.DataFrame(self.table).set_index("column")


def dispersion(
    summaries: np.ndarray | str | Iterable[str],
    ci: float | str | None = None,
    prob: str | Iterable[str] = (),
) -> Dispersion:
    """The spread of flights' summaries: ``flightlog --dispersion``'s count, mean, SD,
    percentiles and extremes of every numeric column, and the flights by stop and by landing.

    ``summaries`` is a structured array of :data:`SUMMARY_DTYPE` (what :func:`batch` returns),
    or summary text (``flightlog``'s lines, with or without their header and line numbers), as
    one ``str`` or as lines. A line that is not a summary raises ValueError with
    ``flightlog``'s message for it.

    ``ci=LEVEL`` (a fraction between 0 and 1, such as 0.95) is ``--ci LEVEL``: each
    percentile's distribution-free confidence interval at that level, in ``table``.
    ``prob`` is ``--prob``: one query or several, each ``"COLUMN>=VALUE"`` or
    ``"COLUMN<=VALUE"``, answered in ``queries`` with the fraction of flights that meet it and
    its Wilson interval at ``ci``'s level, or {level}. Both are read as ``flightlog`` reads them
    and refused with its message (ValueError).
    """
    kinds = "summary records, their text or its lines"
    if isinstance(summaries, np.ndarray):
        names = summaries.dtype.names or ()
        if summaries.ndim != 1 or not set(SUMMARY_COLUMNS) <= set(names):
            raise TypeError(f"summaries takes {kinds}, not an array of {summaries.dtype}")
        values = _summary_numbers(summaries)
        stops = _stop_indices(summaries["stop"])
        lines = None
    elif isinstance(summaries, str):
        lines = summaries.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
    elif isinstance(summaries, bytes) or not isinstance(summaries, Iterable):
        raise TypeError(f"summaries takes {kinds}, not {_kind(summaries)}")
    else:
        lines = []
        for line in summaries:
            if not isinstance(line, str):
                raise TypeError(f"summaries takes {kinds}, not lines of {_kind(line)}")
            lines.append(line.rstrip("\n"))
    if ci is None or isinstance(ci, str):
        level = ci
    elif isinstance(ci, (bool, np.bool_)) or not isinstance(ci, numbers.Real):
        raise TypeError(f"ci takes a level, a number or its text, not {_kind(ci)}")
    else:
        level = repr(float(ci))
    if isinstance(prob, str):
        queries = [prob]
    elif isinstance(prob, bytes) or not isinstance(prob, Iterable):
        raise TypeError(f"prob takes a query or queries, texts, not {_kind(prob)}")
    else:
        queries = [_text("prob", query) for query in prob]
    if lines is None:
        found = _core.dispersion_of(values, stops, level, queries)
    else:
        found = _core.dispersion(lines, level, queries)
    return Dispersion(found, None if level is None else float(level))


class Envelope:
    """The envelope of many flights against time, as the spread window draws it.

    Attributes:
        time_s: the reported seconds (0, every, 2 every, ... up to the seconds flown), int64.
        flights: how many flights were still flying at each reported second, uint64.
        percents: the percentiles given, {percent_tuple}.
        values: by quantity (:data:`COLUMNS` but ``time_s``), a float array of shape
            (len(time_s), {percent_count}): the exact nearest-rank percentiles among the flights flying at
            that second, NaN where none was.
        every: the step between reported seconds.
        text: exactly what ``flightlog --envelope`` prints for the same flights as batch
            lines (``SECONDS,VALUES...``, values as their shortest exact text): a header line
            naming the flights, the seconds and ``every``, then per reported second and
            quantity the flights flying and the {percent_word} percentiles.
    """

    def __init__(self, found: Mapping[str, Any]) -> None:
        self.text: str = found["text"]
        self.time_s: np.ndarray = found["time_s"]
        self.flights: np.ndarray = found["flights"]
        self.percents: tuple[int, ...] = tuple(found["percents"])
        self.values: dict[str, np.ndarray] = dict(found["values"])
        self.every: int = found["every"]

    def __getitem__(self, quantity: str) -> np.ndarray:
        return self.values[quantity]

    def __repr__(self) -> str:
        return f"<korvella.Envelope of {len(self.time_s)} seconds, every {self.every}>"


def envelope(
    inputs: Any,
    seconds: Any,
    every: int | None = None,
    threads: int | None = None,
    *,
    to_landing: bool = False,
    executor: Any = None,
    flights_per_part: int | None = None,
) -> Envelope:
    """The envelope of a table of flights (as :func:`batch` takes it, ``seconds`` one number
    for all or one a flight): per reported second, the flights still flying (a flight that
    stopped early leaves the count) and each quantity's exact {percents} % values, as the
    spread window computes them and ``flightlog --envelope`` prints them for the same lines.

    ``every`` is the step between reported seconds (``--every K``); by default the smallest
    that keeps the store of values within its {store} for these flights and the largest of
    the seconds. With ``to_landing`` each flight counts only up to its landing, the summary's
    ``landing_time_s`` (``flightlog --envelope --to-landing``). Flown on ``threads`` threads
    (default: one per core) without the interpreter's lock, and taken in line order; Ctrl+C stops
    them before their next flight and raises KeyboardInterrupt. Raises ValueError, with
    ``flightlog``'s message, when the values would not fit or an argument is out of range.

    With ``executor`` (as :func:`batch` takes it) the flights are flown in the parts of
    ``flightlog --envelope --part N --first-line L``, ``threads`` threads a part (default 1),
    and joined as ``--from-parts`` joins them: the same envelope, byte for byte.
    """
    table = np.ascontiguousarray(_input_table(inputs))
    steps = _steps(seconds, len(table))
    if every is not None:
        every = _whole("every", every)
        if not 1 <= every <= LAST_SECOND:
            every = 0  # refused by the core, in the command line's words
    if executor is not None:
        from ._parallel import envelope_in_parts

        threads = _threads(1 if threads is None else threads)
        return Envelope(envelope_in_parts(table, steps, every, threads, bool(to_landing),
                                          executor, flights_per_part))
    return Envelope(_core.envelope(table, steps, every, _threads(threads), bool(to_landing)))
