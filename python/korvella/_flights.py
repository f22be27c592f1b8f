"""One flight and a table of flights: the launch inputs read from Python values, the seconds and
threads checked as ``flightlog`` checks them, and the flights flown by the core into
:class:`Flight` and summary records."""

from __future__ import annotations

import inspect
import numbers
import operator
import os
from collections.abc import Iterable, Mapping
from typing import Any

import numpy as np

from . import (
    COLUMNS,
    DEFAULTS,
    INPUT_COLUMNS,
    LAST_SECOND,
    STOPS,
    SUMMARY_COLUMNS,
    SUMMARY_DTYPE,
    _core,
)

# A stop's name by its number in the core's summaries.
_STOP_NAMES = np.array(STOPS)


def read_number(text: str) -> float:
    """The text read as the window reads a launch field: never an error, 0 where no number."""
    return _core.read_number(_text("text", text))


def _kind(value: Any) -> str:
    return type(value).__name__


def _text(name: str, value: Any) -> str:
    if not isinstance(value, str):
        raise TypeError(f"{name} takes a str, not {_kind(value)}")
    return value


def _number(name: str, value: Any) -> float:
    """A number as itself; a bool is no number here, though Python counts it as one."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} takes a number, not {_kind(value)}")
    return float(value)


def _whole(name: str, value: Any) -> int:
    """A whole number as the command line's counts take it: an int, never a bool or a float."""
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} takes a whole number, not bool")
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{name} takes a whole number, not {_kind(value)}") from None


def _input_value(name: str, value: Any) -> float:
    if isinstance(value, str):
        return _core.read_number(value)
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} takes a number or its text, not {_kind(value)}")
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
    value = _whole("seconds", seconds)
    if not 0 <= value <= LAST_SECOND:
        raise ValueError(_core.STEPS_PROBLEM)
    return value


def _with_inputs(function):
    """Gives a function taking ``**inputs`` the launch inputs as keyword parameters with the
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
        inputs: the {inputs} launch inputs as read, by name.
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
    """Flies one flight for ``seconds`` seconds (0 to {last_second}), or until a limit of the model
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
    if not _text("decimal_separator", decimal_separator):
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


_TABLE_KINDS = (
    "a table of launch inputs (an array, records or rows of "
    f"{_core.count_word(len(INPUT_COLUMNS))} values)"
)


def _input_row(row: Any) -> list[float]:
    """One row of a table given as a sequence: a record by input name, or a value an input."""
    if isinstance(row, Mapping):
        return _inputs(row)
    if isinstance(row, (str, bytes)) or not isinstance(row, Iterable):
        raise TypeError(f"inputs takes {_TABLE_KINDS}, not a row of {_kind(row)}")
    values = list(row)
    if len(values) != len(INPUT_COLUMNS):
        raise ValueError(_core.INPUTS_PROBLEM)
    return [_input_value(name, v) for name, v in zip(INPUT_COLUMNS, values)]


def _input_table(inputs: Any) -> np.ndarray:
    """A table of launch inputs as a float64 array of one row a flight, one column an input."""
    if isinstance(inputs, np.ndarray) and inputs.dtype.names is not None:
        table = np.empty((len(inputs), len(INPUT_COLUMNS)))
        for i, name in enumerate(INPUT_COLUMNS):
            table[:, i] = inputs[name] if name in inputs.dtype.names else DEFAULTS[name]
        return table
    if hasattr(inputs, "columns") and hasattr(inputs, "to_numpy"):  # a pandas DataFrame
        return _input_table(inputs.to_records(index=False))
    if isinstance(inputs, np.ndarray) and inputs.dtype.kind in "iuf":
        table = np.asarray(inputs, dtype=np.float64)
    elif isinstance(inputs, np.ndarray) and inputs.dtype.kind in "OSU" and inputs.ndim > 0:
        # Texts and objects are values each, read as the rows' values are.
        table = np.array([_input_row(row) for row in inputs.tolist()], dtype=np.float64)
    elif isinstance(inputs, np.ndarray):
        raise TypeError(f"inputs takes {_TABLE_KINDS}, not an array of {inputs.dtype}")
    elif isinstance(inputs, (str, bytes)) or not isinstance(inputs, Iterable):
        raise TypeError(f"inputs takes {_TABLE_KINDS}, not {_kind(inputs)}")
    else:
        table = np.array([_input_row(row) for row in inputs], dtype=np.float64)
    if table.ndim == 1 and len(table) == 0:
        table = table.reshape(0, len(INPUT_COLUMNS))
    if table.ndim != 2 or table.shape[1] != len(INPUT_COLUMNS):
        raise ValueError(_core.INPUTS_PROBLEM)
    return table


def batch(
    inputs: Any,
    seconds: Any,
    threads: int | None = None,
    *,
    executor: Any = None,
    flights_per_part: int | None = None,
) -> np.ndarray:
    """Flies a table of flights and returns their summaries as a structured array of
    :data:`SUMMARY_DTYPE`, one record a flight in the order given: what
    ``flightlog --batch --summary`` prints for the same lines, without the line column.

    ``inputs`` is a 2-D array of {inputs} columns in :data:`INPUT_COLUMNS`' order, a structured
    array or pandas DataFrame with those columns (a missing one takes the window's default),
    or a sequence of records (mappings by input name, or {inputs} values each; texts read as the
    window reads them). ``seconds`` is one whole number for every flight, or one a flight.

    The flights are flown on ``threads`` threads (default: one per core, as ``flightlog``),
    with the interpreter's lock released: other Python threads run meanwhile. Ctrl+C stops
    them before their next flight and raises KeyboardInterrupt.

    With ``executor`` (a :class:`concurrent.futures.Executor` of threads or processes, or a
    Dask ``distributed.Client``) the lines are flown in parts of neighbouring lines, as
    ``flightlog --batch --first-line`` flies them apart, ``threads`` threads a part (default
    1), ``flights_per_part`` lines each (default: about a second of flying, at least one part
    a worker); the answer is the same, byte for byte. A part that fails raises its error, and
    the parts not yet back are cancelled: no answer is made from fewer parts.
    """
    table = np.ascontiguousarray(_input_table(inputs))
    steps = _steps(seconds, len(table))
    if executor is not None:
        from ._parallel import batch_in_parts

        threads = _threads(1 if threads is None else threads)
        return _summaries(*batch_in_parts(table, steps, threads, executor, flights_per_part))
    return _summaries(*_core.batch(table, steps, _threads(threads)))


def _steps(seconds: Any, flights: int) -> np.ndarray:
    """``seconds`` as one int32 a flight: one number for all, or one a flight."""
    steps = np.asarray(seconds)
    if steps.ndim == 0:
        one = steps[()] if isinstance(seconds, np.ndarray) else seconds
        return np.full(flights, _seconds(one), dtype=np.int32)
    if steps.dtype.kind not in "iu" and len(steps):
        raise TypeError("seconds takes whole numbers")
    if len(steps) and (steps.min() < 0 or steps.max() > LAST_SECOND):
        raise ValueError(_core.STEPS_PROBLEM)
    return steps.astype(np.int32)


def _threads(threads: int | None) -> int:
    """Flights flown at a time, one a core unless given, refused as ``flightlog -j`` is."""
    if threads is None:
        threads = os.cpu_count() or 1
    threads = _whole("threads", threads)
    if not 1 <= threads <= _core.MAX_WORKERS:
        raise ValueError(_core.WORKERS_PROBLEM)
    return threads
