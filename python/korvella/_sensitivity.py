"""Which input matters: a sweep of one or two inputs over a grid, the tornado of each varied input
alone at the ends of its distribution, and Sobol's indices from Saltelli's design, each with the
answers ``flightlog --sweep``, ``--tornado``, ``--sensitivity`` and ``--indices`` give."""

from __future__ import annotations

from collections.abc import Iterable, Mapping
from typing import Any

import numpy as np

from . import _core
from ._design import _count, _seed, _vary
from ._flights import _inputs, _kind, _seconds, _text, _threads, _whole, _with_inputs


def _sweeps(sweep: Mapping[str, str] | Iterable[str] | str) -> list[str]:
    kinds = "a mapping of INPUT to FROM:TO:COUNT or texts INPUT=FROM:TO:COUNT"
    if isinstance(sweep, str):
        return [sweep]
    if isinstance(sweep, Mapping):
        return [f"{_text('sweep', name)}={_text('sweep', grid)}" for name, grid in sweep.items()]
    if isinstance(sweep, bytes) or not isinstance(sweep, Iterable):
        raise TypeError(f"sweep takes {kinds}, not {_kind(sweep)}")
    return [_text("sweep", text) for text in sweep]


def _level(ci: Any) -> str | None:
    if ci is None or isinstance(ci, str):
        return ci
    if isinstance(ci, (bool, np.bool_)) or not isinstance(ci, (int, float, np.floating)):
        raise TypeError(f"ci takes a level, a number or its text, not {_kind(ci)}")
    return repr(float(ci))


def _table(text: str, dtype: np.dtype) -> np.ndarray:
    """A CSV the command line prints, as records: text fields as they are, numbers as floats,
    NaN where a field is empty."""
    rows = text.splitlines()[1:]
    out = np.empty(len(rows), dtype)
    for i, row in enumerate(rows):
        fields = row.split(",")
        out[i] = tuple(
            field if dtype[j].kind == "U" else (float(field) if field else np.nan)
            for j, field in enumerate(fields)
        )
    return out


@_with_inputs
def sweep(seconds: int, sweep: Mapping[str, str] | Iterable[str] | str,
          **inputs: float | str) -> str:
    """Exactly what ``flightlog --sweep INPUT=FROM:TO:COUNT [--sweep ...] SECONDS VALUES...``
    prints: batch lines with the input at COUNT values from FROM to TO (both exactly, evenly
    between), the others at the values given. A second sweep makes the full grid, the first
    input changing slowest. ``sweep`` is one text ``"INPUT=FROM:TO:COUNT"``, several, or a
    mapping ``{"probe_mass_g": "10:30:5"}``; refused with ``flightlog``'s words (ValueError)."""
    return _core.sweep_text(_seconds(seconds), _inputs(inputs), _sweeps(sweep))


#: The tornado's table, one record a varied input, widest first.
TORNADO_DTYPE = np.dtype([("column", "U32"), ("input", "U32")] + [
    (name, np.float64) for name in ("low", "high", "at_low", "at_high", "width", "at_given")
])


class Tornado:
    """What :func:`tornado` found.

    Attributes:
        column: the summary column the bars are of.
        table: a record a varied input, widest bar first, of :data:`TORNADO_DTYPE`: the input's
            value at the 5th and the 95th percentile of its distribution (``low``, ``high``),
            the column's value there (``at_low``, ``at_high``; NaN where the flight has none),
            the bar's ``width`` and the column at the given values (``at_given``).
        messages: what ``flightlog`` puts on standard error: each flight a limit ended early.
        text: exactly what ``flightlog --tornado`` prints on standard output.
    """

    def __init__(self, column: str, found: dict) -> None:
        self.column: str = column
        self.text: str = found["text"]
        self.messages: list[str] = list(found["messages"])
        self.table: np.ndarray = _table(self.text, TORNADO_DTYPE)

    def __repr__(self) -> str:
        return f"<korvella.Tornado of {self.column}, {len(self.table)} inputs>"


@_with_inputs
def tornado(seconds: int, column: str, *, vary: Mapping[str, str] | Iterable[str],
            **inputs: float | str) -> Tornado:
    """``flightlog --tornado COLUMN --vary ... SECONDS VALUES...``: the flight at the given
    values, then each ``vary`` input alone at the 5th and 95th percentile of its distribution
    (``vary`` as :func:`sample` takes it), and how far ``COLUMN`` moves. Ctrl+C stops it with
    KeyboardInterrupt."""
    column = _text("column", column)
    return Tornado(column, _core.tornado(_seconds(seconds), _inputs(inputs), column, _vary(vary)))


#: The indices' table, one record a summary column and input.
INDICES_DTYPE = np.dtype([("column", "U32"), ("input", "U32")] + [
    (name, np.float64) for name in ("S1", "S1_low", "S1_high", "ST", "ST_low", "ST_high")
])


class Sensitivity:
    """Sobol's indices of every summary column for each varied input, as ``flightlog --indices``
    gives them.

    Attributes:
        table: a record a column and input, of :data:`INDICES_DTYPE`: the first-order index
            ``S1`` (the share of the column's variance the input causes alone), the total index
            ``ST`` (its share with all its interactions), and their bootstrap intervals; NaN for
            a column that does not vary.
        messages: what ``flightlog --indices`` puts on standard error: the flights a limit
            ended early, and the samples a column leaves out for a flight without a value.
        flown: what ``flightlog --batch`` puts on standard error while flying the design (only
            from :func:`sensitivity`).
        text: exactly what ``flightlog --indices`` prints on standard output.
    """

    def __init__(self, found: dict) -> None:
        if found["problem"]:
            raise ValueError(found["problem"])
        self.text: str = found["text"]
        self.messages: list[str] = list(found["messages"])
        self.flown: list[str] = list(found.get("flown", []))
        self.table: np.ndarray = _table(self.text, INDICES_DTYPE)

    def __getitem__(self, key: tuple[str, str]) -> np.void:
        column, input = key
        found = self.table[(self.table["column"] == column) & (self.table["input"] == input)]
        if len(found) != 1:
            raise KeyError(key)
        return found[0]

    def __repr__(self) -> str:
        return f"<korvella.Sensitivity, {len(self.table)} indices>"


def _resamples(bootstrap: Any) -> int:
    bootstrap = _whole("bootstrap", bootstrap)
    if not 0 <= bootstrap <= _core.MAX_RESAMPLES:
        raise ValueError("--bootstrap takes a whole number from 0 to 1000000")
    return bootstrap


@_with_inputs
def sensitivity_text(seconds: int, n: int, *, vary: Mapping[str, str] | Iterable[str],
                     seed: int = 0, qmc: bool = False, **inputs: float | str) -> str:
    """Exactly what ``flightlog --sensitivity N [--seed S] [--qmc] --vary ... SECONDS
    VALUES...`` prints: Saltelli's design, N blocks of k + 2 batch lines for the k ``vary``
    inputs."""
    return _core.sensitivity_text(_seconds(seconds), _inputs(inputs),
                                  _count("n", n, "--sensitivity"), _seed(seed), _vary(vary),
                                  bool(qmc))


@_with_inputs
def sensitivity(seconds: int, n: int, *, vary: Mapping[str, str] | Iterable[str],
                seed: int = 0, qmc: bool = False, ci: float | str | None = None,
                bootstrap: int = 1000, bootstrap_seed: int = 0, threads: int | None = None,
                **inputs: float | str) -> Sensitivity:
    """Sobol's indices of the ``vary`` inputs (as :func:`sample` takes them) around the given
    values: the same figures as ::

        flightlog --sensitivity N --seed SEED [--qmc] --vary ... SECONDS VALUES... |
            flightlog --batch --summary | flightlog --indices [--ci CI] \\
            [--bootstrap BOOTSTRAP] [--seed BOOTSTRAP_SEED]

    N × (k + 2) flights on ``threads`` threads (one a core unless given). Ctrl+C stops it with
    KeyboardInterrupt."""
    return Sensitivity(_core.sensitivity(
        _seconds(seconds), _inputs(inputs), _count("n", n, "--sensitivity"), _seed(seed),
        _vary(vary), bool(qmc), _level(ci), _resamples(bootstrap),
        _seed(bootstrap_seed, "bootstrap_seed"), _threads(threads)))


def indices(summaries: str | Iterable[str], ci: float | str | None = None,
            bootstrap: int = 1000, seed: int = 0, threads: int | None = None) -> Sensitivity:
    """``flightlog --indices`` over the summary lines of a design's flights (its text, or its
    lines), such as ``flightlog --batch --summary`` prints for :func:`sensitivity_text`'s lines.
    A line that is no summary, or a design with a line missing, raises ValueError with
    ``flightlog``'s message."""
    if isinstance(summaries, str):
        lines = summaries.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
    elif isinstance(summaries, bytes) or not isinstance(summaries, Iterable):
        raise TypeError(f"summaries takes summary text or its lines, not {_kind(summaries)}")
    else:
        lines = [_text("summaries", line).rstrip("\n") for line in summaries]
    return Sensitivity(_core.indices_text(lines, _level(ci), _resamples(bootstrap), _seed(seed),
                                          _threads(threads)))
