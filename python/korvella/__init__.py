"""Korvella's balloon flights in Python: the same flights, summaries, solves and spreads as the
window and ``flightlog``, to the last bit.

Every flight is flown by the program's own C++ core (the extension ``korvella._core``); this
module only turns Python values into launch inputs and results into NumPy arrays. Importing it
loads no Qt.

The six launch inputs are keyword arguments named as the summary's columns
(``volume_m3``, ``gas_loss_g_m2_s``, ``probe_mass_g``, ``envelope_mass_g``,
``speed_per_gram_m_s_g``, ``horizontal_speed_m_s``). Each defaults to what a new window shows.
A number is taken as it is; a ``str`` is read as the window reads its field (blanks skipped,
reading stops at the first character that cannot continue a number, ``'.'`` the decimal
point), so ``"0,5"`` is 0 and ``"abc"`` is 0, never an error.

Example::

    import korvella
    flight = korvella.fly(3600, gas_loss_g_m2_s=0.002)
    flight.altitude_m, flight.summary["peak_altitude_m"]
    runs = korvella.batch(korvella.sample(1000, seed=1, vary={"gas_loss_g_m2_s": "normal:10%"}),
                          3600)
    band = korvella.envelope(korvella.sample(100, seed=1, vary={"volume_m3": "uniform:5%"}), 3600)
    saved = korvella.load_flight("examples/lands.korvella")
"""

from __future__ import annotations

import inspect
import numbers
import operator
import os
import tempfile
from collections.abc import Iterable, Mapping
from typing import Any

import numpy as np

from . import _core

__all__ = [
    "Flight",
    "Solution",
    "SolveError",
    "Dispersion",
    "fly",
    "log_text",
    "csv_text",
    "summary_text",
    "batch",
    "solve",
    "sample",
    "sample_text",
    "dispersion",
    "FlightFile",
    "load_flight",
    "save_flight",
    "fly_flight",
    "Envelope",
    "envelope",
    "read_number",
    "INPUT_COLUMNS",
    "DEFAULTS",
    "COLUMNS",
    "SUMMARY_COLUMNS",
    "SUMMARY_DTYPE",
    "INPUTS_DTYPE",
    "STOPS",
    "TARGET_COLUMNS",
    "LAST_SECOND",
]

#: The six launch inputs, in the order of the window's fields and of the summary's columns.
INPUT_COLUMNS: tuple[str, ...] = _core.INPUT_COLUMNS
#: What a new window's fields hold, by input.
DEFAULTS: dict[str, float] = dict(zip(_core.INPUT_COLUMNS, _core.INPUT_DEFAULTS))
#: The columns of ``flightlog --csv``: the second, then the eight quantities.
COLUMNS: tuple[str, ...] = (_core.TIME_COLUMN,) + tuple(_core.QUANTITY_COLUMNS)
#: The columns of ``flightlog --summary``.
SUMMARY_COLUMNS: tuple[str, ...] = _core.SUMMARY_COLUMNS
#: Why a flight stops: ``"steps"`` when it flew the seconds asked for, else the model's limit.
STOPS: tuple[str, ...] = _core.STOPS
#: The summary columns a solve can aim at.
TARGET_COLUMNS: tuple[str, ...] = _core.TARGET_COLUMNS
#: The last second a flight can reach; ``seconds`` runs from 0 to this.
LAST_SECOND: int = _core.LAST_SECOND

# Whole numbers in every summary; the landing second is a float so that "never" can be NaN.
_WHOLE_COLUMNS = ("seconds", "peak_time_s")

#: A summary as a NumPy record: the launch inputs, ``seconds``, ``stop`` and what the flight
#: came to. A field the summary line leaves empty (no landing after the peak, a value beyond a
#: double) is NaN.
SUMMARY_DTYPE = np.dtype(
    [
        (
            name,
            f"U{max(map(len, STOPS))}"
            if name == "stop"
            else np.int64
            if name in _WHOLE_COLUMNS
            else np.float64,
        )
        for name in SUMMARY_COLUMNS
    ]
)
#: A table of launch inputs, one record a flight, as :func:`sample` gives and :func:`batch` takes.
INPUTS_DTYPE = np.dtype([(name, np.float64) for name in INPUT_COLUMNS])

_STOP_NAMES = np.array(STOPS)


class SolveError(ValueError):
    """A solve found no value in reach; the message is the one ``flightlog --solve`` prints.

    ``flights`` is how many flights the search flew.
    """

    def __init__(self, message: str, flights: int) -> None:
        super().__init__(message)
        self.flights = flights


def read_number(text: str) -> float:
    """The text read as the window reads a launch field: never an error, 0 where no number."""
    return _core.read_number(text)


def _input_value(name: str, value: Any) -> float:
    if isinstance(value, str):
        return _core.read_number(value)
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} takes a number or its text, not {type(value).__name__}")
    return float(value)


def _inputs(given: Mapping[str, Any]) -> list[float]:
    unknown = [name for name in given if name not in DEFAULTS]
    if unknown:
        raise TypeError(
            f"unknown launch input {unknown[0]!r}: the inputs are {', '.join(INPUT_COLUMNS)}"
        )
    return [
        _input_value(name, given[name]) if name in given else DEFAULTS[name]
        for name in INPUT_COLUMNS
    ]


def _seconds(seconds: Any) -> int:
    try:
        value = operator.index(seconds)
    except TypeError:
        raise TypeError(f"seconds takes a whole number, not {type(seconds).__name__}") from None
    if not 0 <= value <= LAST_SECOND:
        raise ValueError(_core.STEPS_PROBLEM)
    return value


def _with_inputs(function):
    """Gives a function taking ``**inputs`` the six launch inputs as keyword parameters with the
    window's defaults in its signature, as ``help()`` and editors show it."""
    signature = inspect.signature(function)
    parameters = [p for p in signature.parameters.values() if p.kind != p.VAR_KEYWORD]
    parameters += [
        inspect.Parameter(name, inspect.Parameter.KEYWORD_ONLY, default=DEFAULTS[name])
        for name in INPUT_COLUMNS
    ]
    function.__signature__ = signature.replace(parameters=parameters)
    return function


def _summaries(numbers: np.ndarray, stops: np.ndarray) -> np.ndarray:
    out = np.empty(len(stops), SUMMARY_DTYPE)
    for name in SUMMARY_COLUMNS:
        if name == "stop":
            out[name] = _STOP_NAMES[stops]
        else:
            out[name] = numbers[:, _core.NUMERIC_COLUMNS.index(name)]
    return out


class Flight:
    """One flight, as ``flightlog --csv`` and ``--summary`` give it.

    Every quantity of every second flown is a NumPy array under its CSV column name, both as an
    attribute and by index: ``flight.altitude_m``, ``flight["time_s"]``. Row *i* is second
    *i* + 1; the launch point is not a row, as in the CSV.

    Attributes:
        columns: the arrays by column name, in the CSV's order (``time_s`` int64, the rest
            float64).
        summary: the summary line as a record of :data:`SUMMARY_DTYPE`.
        stop: ``"steps"`` when the flight flew the seconds asked for, else the limit of the
            model that refused the next second (one of :data:`STOPS`).
        last_second: the last second flown.
        stop_message: what ``flightlog`` puts on standard error when a limit ends the flight
            (``"stopped after second N: ..."``), or None.
        inputs: the six launch inputs as read, by name.
        seconds: the seconds asked for.
    """

    def __init__(self, seconds: int, inputs: list[float], flown: dict) -> None:
        self.columns: dict[str, np.ndarray] = {name: flown["columns"][name] for name in COLUMNS}
        for array in self.columns.values():
            array.flags.writeable = False
        self.summary = _summaries(flown["numbers"], np.array([flown["stop"]]))[0]
        self.stop: str = STOPS[flown["stop"]]
        self.last_second: int = flown["last_second"]
        self.stop_message: str | None = flown["stop_message"]
        self.inputs: dict[str, float] = dict(zip(INPUT_COLUMNS, inputs))
        self.seconds = seconds

    def __getattr__(self, name: str) -> np.ndarray:
        columns = self.__dict__.get("columns", {})
        if name in columns:
            return columns[name]
        raise AttributeError(f"Flight has no attribute or column {name!r}")

    def __getitem__(self, column: str) -> np.ndarray:
        return self.columns[column]

    def __len__(self) -> int:
        return len(self.columns[COLUMNS[0]])

    def __dir__(self) -> list[str]:
        return sorted(set(super().__dir__()) | set(COLUMNS))

    def __repr__(self) -> str:
        s = self.summary
        return (
            f"<korvella.Flight {len(self)} s, stop={self.stop!r}, "
            f"peak {s['peak_altitude_m']:.6g} m at {s['peak_time_s']} s>"
        )

    def to_dataframe(self):
        """The seconds as a pandas DataFrame with the CSV's columns (pandas must be installed)."""
        try:
            import pandas
        except ImportError as error:
            raise ImportError("Flight.to_dataframe needs pandas (python3-pandas)") from error
        return pandas.DataFrame(self.columns)


@_with_inputs
def fly(seconds: int, **inputs: float | str) -> Flight:
    """Flies one flight for ``seconds`` seconds (0 to 32767), or until a limit of the model
    refuses the next second, and returns it as a :class:`Flight`.

    The launch inputs are keyword arguments; see the module's help for how they are read.
    The arrays equal ``flightlog --csv SECONDS VALUES...`` bit for bit and the summary
    ``flightlog --summary``. Raises ValueError for seconds out of range.
    """
    steps = _seconds(seconds)
    values = _inputs(inputs)
    return Flight(steps, values, _core.fly(steps, values))


@_with_inputs
def log_text(seconds: int, *, decimal_separator: str = ".", **inputs: float | str) -> str:
    """The flight's log as the window shows it and ``flightlog`` prints it: the header, then the
    newest row first, CR LF after every line.

    ``flightlog`` writes lift and vertical speed with the decimal separator of the user's
    locale; here it is ``decimal_separator``, ``"."`` unless asked (what ``flightlog`` prints
    under ``LC_ALL=C``; pass ``","`` for a Russian locale's log). ``.encode()`` gives the
    bytes ``flightlog`` prints.
    """
    if not isinstance(decimal_separator, str) or not decimal_separator:
        raise ValueError("decimal_separator must be a non-empty text")
    return _core.log_text(_seconds(seconds), _inputs(inputs), decimal_separator)


@_with_inputs
def csv_text(seconds: int, **inputs: float | str) -> str:
    """Exactly what ``flightlog --csv`` prints: the header and one line a second, oldest first,
    every value in the shortest text that reads back as the same double."""
    return _core.csv_text(_seconds(seconds), _inputs(inputs))


@_with_inputs
def summary_text(seconds: int, **inputs: float | str) -> str:
    """Exactly what ``flightlog --summary`` prints: its header and the flight's line."""
    return _core.summary_text(_seconds(seconds), _inputs(inputs))


def _input_table(inputs: Any) -> np.ndarray:
    """A table of launch inputs as an (n, 6) float64 array."""
    if isinstance(inputs, np.ndarray) and inputs.dtype.names is not None:
        table = np.empty((len(inputs), len(INPUT_COLUMNS)))
        for i, name in enumerate(INPUT_COLUMNS):
            table[:, i] = inputs[name] if name in inputs.dtype.names else DEFAULTS[name]
        return table
    if hasattr(inputs, "columns") and hasattr(inputs, "to_numpy"):  # a pandas DataFrame
        return _input_table(inputs.to_records(index=False))
    if isinstance(inputs, np.ndarray) or not isinstance(inputs, Iterable):
        table = np.asarray(inputs, dtype=np.float64)
    else:
        rows = list(inputs)
        if rows and all(isinstance(row, Mapping) for row in rows):
            table = np.array([_inputs(row) for row in rows], dtype=np.float64)
        else:
            table = np.array(
                [
                    [_input_value(name, v) for name, v in zip(INPUT_COLUMNS, row)]
                    if len(row) == len(INPUT_COLUMNS)
                    else row
                    for row in rows
                ],
                dtype=np.float64,
            )
    if len(table) == 0:
        table = table.reshape(0, len(INPUT_COLUMNS))
    if table.ndim != 2 or table.shape[1] != len(INPUT_COLUMNS):
        raise ValueError(_core.INPUTS_PROBLEM)
    return table


def batch(inputs: Any, seconds: Any, threads: int | None = None) -> np.ndarray:
    """Flies a table of flights and returns their summaries as a structured array of
    :data:`SUMMARY_DTYPE`, one record a flight in the order given: what
    ``flightlog --batch --summary`` prints for the same lines, without the line column.

    ``inputs`` is a 2-D array of six columns in :data:`INPUT_COLUMNS`' order, a structured
    array or pandas DataFrame with those columns (a missing one takes the window's default),
    or a sequence of records (mappings by input name, or six values each; texts read as the
    window reads them). ``seconds`` is one whole number for every flight, or one a flight.

    The flights are flown on ``threads`` threads (default: one per core, as ``flightlog``),
    with the interpreter's lock released: other Python threads run meanwhile.
    """
    table = np.ascontiguousarray(_input_table(inputs))
    return _summaries(*_core.batch(table, _steps(seconds, len(table)), _threads(threads)))


def _steps(seconds: Any, flights: int) -> np.ndarray:
    """``seconds`` as one int32 a flight: one number for all, or one a flight."""
    steps = np.asarray(seconds)
    if steps.ndim == 0:
        return np.full(flights, _seconds(steps.item()), dtype=np.int32)
    if steps.dtype.kind not in "iu" and len(steps):
        raise TypeError("seconds takes whole numbers")
    if len(steps) and (steps.min() < 0 or steps.max() > LAST_SECOND):
        raise ValueError(_core.STEPS_PROBLEM)
    return steps.astype(np.int32)


def _threads(threads: int | None) -> int:
    """Flights flown at a time, one a core unless given, refused as ``flightlog -j`` is."""
    if threads is None:
        threads = os.cpu_count() or 1
    threads = operator.index(threads)
    if not 1 <= threads <= _core.MAX_WORKERS:
        raise ValueError(_core.WORKERS_PROBLEM)
    return threads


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
    if not isinstance(target, str):
        column, wanted = target
        target = f"{column}={float(wanted)!r}"
    span = None
    if within is not None:
        low, high = within
        span = (float(low), float(high))
    found = _core.solve(_seconds(seconds), _inputs(inputs), input, target, span)
    if found["kind"] == "none":
        raise SolveError(found["message"], found["flights"])
    return Solution(input, found)


def _count(name: str, value: Any) -> int:
    value = operator.index(value)
    if not 0 <= value <= _core.MAX_LINE_COUNT:
        raise ValueError(_core.line_count_problem(f"--{name}", 0))
    return value


def _vary(vary: Mapping[str, str] | Iterable[str]) -> list[str]:
    if isinstance(vary, str):
        return [vary]
    if isinstance(vary, Mapping):
        return [f"{name}={dist}" for name, dist in vary.items()]
    return [str(item) for item in vary]


def _seed(seed: Any) -> int:
    seed = operator.index(seed)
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
    order given. Line *i* depends on the seed and *i* alone; ``skip`` starts at line ``skip``.
    """
    values = _inputs(inputs)
    table = _core.sample(0, values, _count("sample", n), _count("skip", skip), _seed(seed),
                         _vary(vary))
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
    batch lines, ``SECONDS`` and the six values drawn. See :func:`sample`."""
    return _core.sample_text(_seconds(seconds), _inputs(inputs), _count("sample", n),
                             _count("skip", skip), _seed(seed), _vary(vary))


def _summary_line(record: np.void) -> str:
    fields = []
    for name in SUMMARY_COLUMNS:
        value = record[name]
        if name == "stop":
            fields.append(str(value))
        elif name in _WHOLE_COLUMNS:
            fields.append(str(int(value)))
        else:
            value = float(value)
            fields.append(repr(value) if np.isfinite(value) else "")
    return ",".join(fields)


class Dispersion:
    """The spread of many flights' summaries, as ``flightlog --dispersion`` prints it (with
    ``--ci LEVEL`` and ``--prob QUERY`` where :func:`dispersion` was asked for them).

    Attributes:
        table: per numeric summary column, a record of ``column``, ``count``, ``mean``,
            ``sd``, ``min``, ``p5``, ``p25``, ``p50``, ``p75``, ``p95`` and ``max``
            (nearest-rank percentiles; NaN where the text is empty); with a level, then
            ``p5_low``, ``p5_high``, ... ``p95_high``: the ends of each percentile's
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

    def __init__(self, text: str, level: float | None = None) -> None:
        self.text = text
        self.level = level
        numbers, stops, landing, *queries = text.rstrip("\n").split("\n\n")
        rows = [line.rsplit(",", 5) for line in queries[0].split("\n")[1:]] if queries else []
        longest = max((len(f[0]) for f in rows), default=1)
        self.queries = np.array(
            [(f[0], int(f[1]), int(f[2]), *(float(v) if v else np.nan for v in f[3:]))
             for f in rows],
            dtype=[("query", f"U{longest}"), ("hits", np.int64), ("of", np.int64),
                   ("fraction", np.float64), ("low", np.float64), ("high", np.float64)],
        )
        lines = numbers.split("\n")
        names = lines[0].split(",")
        dtype = [("column", "U32"), ("count", np.int64)] + [(n, np.float64) for n in names[2:]]
        self.table = np.array(
            [
                (f[0], int(f[1]), *(float(v) if v else np.nan for v in f[2:]))
                for f in (line.split(",") for line in lines[1:])
            ],
            dtype=dtype,
        )
        self.stops: dict[str, int] = {
            f[0]: int(f[1]) for f in (line.split(",") for line in stops.split("\n")[1:])
        }
        landings = {f[0]: int(f[1]) for f in (line.split(",") for line in landing.split("\n")[1:])}
        self.landed: int = landings["landed"]
        self.never_landed: int = landings["never_landed"]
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
    its Wilson interval at ``ci``'s level, or 0.95. Both are read as ``flightlog`` reads them
    and refused with its message (ValueError).
    """
    if isinstance(summaries, np.ndarray):
        lines = [_summary_line(record) for record in summaries]
    elif isinstance(summaries, str):
        lines = summaries.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
    else:
        lines = [line.rstrip("\n") for line in summaries]
    level = None if ci is None else ci if isinstance(ci, str) else repr(float(ci))
    queries = [prob] if isinstance(prob, str) else [str(query) for query in prob]
    text, problems = _core.dispersion_text(lines, level, queries)
    if problems:
        raise ValueError(problems[0])
    return Dispersion(text, None if level is None else float(level))


class FlightFile:
    """A flight file (``.korvella``) as the window keeps it.

    Attributes:
        inputs: the six launch inputs' texts as typed, by :data:`INPUT_COLUMNS` name; they are
            read as the window reads its fields when flown.
        tick_ms: the tick duration's text, or None.
        title, note: texts, or None.
        spread: None, or a dict with ``n`` (flights), ``seed`` and ``vary``, a list of
            ``(input column, distribution)`` pairs in ``flightlog --sample --vary`` terms.
    """

    def __init__(self, found: Mapping[str, Any]) -> None:
        self.inputs: dict[str, str] = dict(zip(INPUT_COLUMNS, found["inputs"]))
        self.tick_ms: str | None = found["tick_ms"]
        self.title: str | None = found["title"]
        self.note: str | None = found["note"]
        spread = found["spread"]
        self.spread: dict[str, Any] | None = (
            None
            if spread is None
            else {"n": spread["n"], "seed": spread["seed"], "vary": list(spread["vary"])}
        )

    def fly(self, seconds: int) -> Flight:
        """Flies the file's launch inputs for ``seconds`` seconds, as :func:`fly` does."""
        return fly(seconds, **self.inputs)

    def __repr__(self) -> str:
        return f"<korvella.FlightFile {self.title!r}>"


def load_flight(path: str | os.PathLike[str]) -> FlightFile:
    """Reads a flight file as the window opens it and returns a :class:`FlightFile`.

    Raises ValueError with the reason the window gives (naming the file as ``path``) for a
    file that cannot be read or is no flight file of a version this program knows.
    """
    return FlightFile(_core.load_flight(os.fspath(path)))


def _spread_argument(spread: Mapping[str, Any] | None) -> Any:
    if spread is None:
        return None
    vary = spread.get("vary", ())
    pairs = list(vary.items()) if isinstance(vary, Mapping) else [tuple(v) for v in vary]
    return (_count("n", spread.get("n", 0)), _seed(spread.get("seed", 0)), pairs)


@_with_inputs
def save_flight(
    path: str | os.PathLike[str],
    *,
    title: str | None = None,
    note: str | None = None,
    spread: Mapping[str, Any] | None = None,
    tick_ms: str | None = None,
    **inputs: float | str,
) -> None:
    """Writes a flight file with the same bytes the window saves for these values.

    The launch inputs are keyword arguments, texts or numbers (numbers are written as their
    shortest exact text); missing ones take the window's defaults. ``spread`` is as in
    :class:`FlightFile` (``vary`` may also be a dict). The file is written whole or not at
    all: into a temporary file beside it, synced, then renamed over ``path``. Raises
    ValueError, with the window's message, for values it would refuse to open, and OSError
    when the file cannot be written.
    """
    unknown = [name for name in inputs if name not in DEFAULTS]
    if unknown:
        raise TypeError(
            f"unknown launch input {unknown[0]!r}: the inputs are {', '.join(INPUT_COLUMNS)}"
        )
    texts = []
    for name in INPUT_COLUMNS:
        value = inputs.get(name, DEFAULTS[name])
        if isinstance(value, str):
            texts.append(value)
        else:
            texts.append(_core.number_text(_input_value(name, value)))
    path = os.fspath(path)
    data = _core.flight_bytes(
        texts, tick_ms, title, note, _spread_argument(spread), str(path)
    )
    _write_atomically(path, data)


def _write_atomically(path: str, data: bytes) -> None:
    folder = os.path.dirname(os.path.abspath(path))
    descriptor, temporary = tempfile.mkstemp(
        prefix="." + os.path.basename(path) + ".", suffix=".tmp", dir=folder
    )
    try:
        with os.fdopen(descriptor, "wb") as out:
            written = out.write(data)
            if written != len(data):
                raise OSError(f"{path}: only {written} of {len(data)} bytes written")
            out.flush()
            os.fsync(out.fileno())
        os.chmod(temporary, 0o666 & ~_umask())
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except FileNotFoundError:
            pass
        raise
    # The rename itself is kept only once the folder is synced.
    directory = os.open(folder, os.O_RDONLY)
    try:
        os.fsync(directory)
    finally:
        os.close(directory)


def _umask() -> int:
    mask = os.umask(0)
    os.umask(mask)
    return mask


def fly_flight(path: str | os.PathLike[str], seconds: int) -> Flight:
    """Flies the launch inputs of the flight file at ``path`` for ``seconds`` seconds."""
    return load_flight(path).fly(seconds)


class Envelope:
    """The envelope of many flights against time, as the spread window draws it.

    Attributes:
        time_s: the reported seconds (0, every, 2 every, ... up to the seconds flown), int64.
        flights: how many flights were still flying at each reported second, uint64.
        percents: the percentiles given, (5, 25, 50, 75, 95).
        values: by quantity (:data:`COLUMNS` but ``time_s``), a float array of shape
            (len(time_s), 5): the exact nearest-rank percentiles among the flights flying at
            that second, NaN where none was.
        every: the step between reported seconds.
        text: exactly what ``flightlog --envelope`` prints for the same flights as batch
            lines (``SECONDS,VALUES...``, values as their shortest exact text): a header line
            naming the flights, the seconds and ``every``, then per reported second and
            quantity the flights flying and the five percentiles.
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
    inputs: Any, seconds: Any, every: int | None = None, threads: int | None = None
) -> Envelope:
    """The envelope of a table of flights (as :func:`batch` takes it, ``seconds`` one number
    for all or one a flight): per reported second, the flights still flying (a flight that
    stopped early leaves the count) and each quantity's exact 5/25/50/75/95 % values, as the
    spread window computes them and ``flightlog --envelope`` prints them for the same lines.

    ``every`` is the step between reported seconds (``--every K``); by default the smallest
    that keeps the store of values within its 128 MiB for these flights and the largest of
    the seconds. Flown on ``threads`` threads (default: one per core) without the
    interpreter's lock, and taken in line order. Raises ValueError, with ``flightlog``'s
    message, when the values would not fit or an argument is out of range.
    """
    table = np.ascontiguousarray(_input_table(inputs))
    steps = _steps(seconds, len(table))
    if every is not None:
        every = operator.index(every)
        if not 1 <= every <= LAST_SECOND:
            every = 0  # refused by the core, in the command line's words
    return Envelope(_core.envelope(table, steps, every, _threads(threads)))
