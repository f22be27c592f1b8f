"""Flight files (``.korvella``): read as the window opens them, written with the bytes the window
saves, whole or not at all, and flown."""

from __future__ import annotations

import math
import os
import tempfile
from collections.abc import Iterable, Mapping
from typing import Any

from . import DEFAULTS, INPUT_COLUMNS, _core
from ._design import _count, _is_pair, _seed
from ._flights import Flight, _input_value, _kind, _with_inputs, fly


class FlightFile:
    """A flight file (``.korvella``) as the window keeps it.

    Attributes:
        inputs: the {inputs} launch inputs' texts as typed, by :data:`INPUT_COLUMNS` name;
            they are read as the window reads its fields when flown.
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
    return FlightFile(_core.load_flight(_path(path)))


def _path(path: Any) -> str:
    try:
        return os.fsdecode(path)
    except TypeError:
        raise TypeError(f"path takes a file's name or path, not {_kind(path)}") from None


def _optional_text(name: str, value: Any) -> str | None:
    if value is not None and not isinstance(value, str):
        raise TypeError(f"{name} takes a text or None, not {_kind(value)}")
    return value


_SPREAD_KEYS = ("n", "seed", "vary")
_SPREAD_VARY_KINDS = "a mapping of INPUT to DIST or (INPUT, DIST) pairs, texts"


def _spread_argument(spread: Mapping[str, Any] | None) -> Any:
    if spread is None:
        return None
    if not isinstance(spread, Mapping):
        raise TypeError(f"spread takes a mapping of n, seed and vary, or None, not {_kind(spread)}")
    unknown = [key for key in spread if key not in _SPREAD_KEYS]
    if unknown:
        raise TypeError(f"unknown key {unknown[0]!r} in spread: its keys are n, seed and vary")
    vary = spread.get("vary", ())
    if isinstance(vary, Mapping):
        pairs = list(vary.items())
    elif isinstance(vary, (str, bytes)) or not isinstance(vary, Iterable):
        raise TypeError(f"spread's vary takes {_SPREAD_VARY_KINDS}, not {_kind(vary)}")
    else:
        pairs = list(vary)
    for pair in pairs:
        if not _is_pair(pair) or not all(isinstance(text, str) for text in pair):
            raise TypeError(f"spread's vary takes {_SPREAD_VARY_KINDS}, not {pair!r}")
    return (
        _count("spread's n", spread.get("n", 0), "spread's n"),
        _seed(spread.get("seed", 0), "spread's seed"),
        [tuple(pair) for pair in pairs],
    )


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
    ValueError, with the window's message, for values it would refuse to open, for a number
    input that is not finite (it would be read back as 0) and for a spread that varies an input
    twice (``flightlog``'s message), and OSError when the file cannot be written.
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
            continue
        number = _input_value(name, value)
        # Written as "nan" or "inf", it would be read back as no number at all, that is 0.
        if not math.isfinite(number):
            raise ValueError(f"{name} takes a finite number or its text, not {number!r}")
        texts.append(_core.number_text(number))
    path = _path(path)
    data = _core.flight_bytes(
        texts,
        _optional_text("tick_ms", tick_ms),
        _optional_text("title", title),
        _optional_text("note", note),
        _spread_argument(spread),
        path,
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
