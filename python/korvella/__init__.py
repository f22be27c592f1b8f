"""Korvella's balloon flights in Python: the same flights, summaries, solves and spreads as the
window and ``flightlog``, to the last bit.

Every flight is flown by the program's own C++ core (the extension ``korvella._core``); this
module only turns Python values into launch inputs and results into NumPy arrays. Importing it
loads no Qt.

The {inputs} launch inputs are keyword arguments named as the summary's columns
(``volume_m3``, ``gas_loss_g_m2_s``, ``probe_mass_g``, ``envelope_mass_g``,
``speed_per_gram_m_s_g``, ``horizontal_speed_m_s``). Each defaults to what a new window shows.
A number is taken as it is; a ``str`` is read as the window reads its field (blanks skipped,
reading stops at the first character that cannot continue a number, ``'.'`` the decimal
point), so ``"0,5"`` is 0 and ``"abc"`` is 0, never an error.

A value of the wrong type raises TypeError naming its argument (a bool is no count of seconds,
threads or lines); one out of range raises ValueError in ``flightlog``'s words. Ctrl+C stops a
long call (:func:`batch`, :func:`envelope`, :func:`sample`, :func:`solve`, ...) between
flights or lines with KeyboardInterrupt, within a fraction of a second.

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

import numpy as np

from . import _core

#: The version in the about-record, as ``flightlog --version`` and the package's metadata give it.
__version__: str = _core.VERSION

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
    "sweep",
    "Tornado",
    "tornado",
    "Sensitivity",
    "sensitivity",
    "sensitivity_text",
    "indices",
    "TORNADO_DTYPE",
    "INDICES_DTYPE",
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

#: The launch inputs, in the order of the window's fields and of the summary's columns.
INPUT_COLUMNS: tuple[str, ...] = _core.INPUT_COLUMNS
#: What a new window's fields hold, by input.
DEFAULTS: dict[str, float] = dict(zip(_core.INPUT_COLUMNS, _core.INPUT_DEFAULTS))
#: The columns of ``flightlog --csv``: the second, then every quantity of a second.
COLUMNS: tuple[str, ...] = (_core.TIME_COLUMN,) + tuple(_core.QUANTITY_COLUMNS)
#: The columns of ``flightlog --summary``.
SUMMARY_COLUMNS: tuple[str, ...] = _core.SUMMARY_COLUMNS
#: Why a flight stops: ``"steps"`` when it flew the seconds asked for, else the model's limit.
STOPS: tuple[str, ...] = _core.STOPS
#: The summary columns a solve can aim at.
TARGET_COLUMNS: tuple[str, ...] = _core.TARGET_COLUMNS
#: The last second a flight can reach; ``seconds`` runs from 0 to this.
LAST_SECOND: int = _core.LAST_SECOND

# What the help states of the tables and limits, written from the core's own: a docstring names
# them in braces, "{inputs}", and is given the table's word or figure in their place.
_STATED = {
    "{inputs}": _core.count_word(len(_core.INPUT_COLUMNS)),
    "{last_second}": str(_core.LAST_SECOND),
    "{percents}": "/".join(map(str, _core.PERCENTS)),
    "{percent_tuple}": repr(tuple(_core.PERCENTS)),
    "{percent_count}": str(len(_core.PERCENTS)),
    "{percent_word}": _core.count_word(len(_core.PERCENTS)),
    "{statistics}": ", ".join(f"``{name}``" for name in _core.STATISTICS[:-1])
    + f" and ``{_core.STATISTICS[-1]}``",
    "{intervals}": f"``p{_core.PERCENTS[0]}_low``, ``p{_core.PERCENTS[0]}_high``, ... "
    f"``p{_core.PERCENTS[-1]}_high``",
    "{level}": repr(_core.DEFAULT_LEVEL),
    "{store}": f"{_core.ENVELOPE_STORE_BYTES >> 20} MiB",
}


def _stated(doc: str | None) -> str | None:
    for name, value in _STATED.items():
        doc = doc and doc.replace(name, value)
    return doc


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

# The parts read the tables above from here, so they are imported after them.
from ._design import (  # noqa: E402
    Dispersion,
    Envelope,
    Solution,
    SolveError,
    dispersion,
    envelope,
    sample,
    sample_text,
    solve,
)
from ._files import FlightFile, fly_flight, load_flight, save_flight  # noqa: E402
from ._sensitivity import (  # noqa: E402
    INDICES_DTYPE,
    TORNADO_DTYPE,
    Sensitivity,
    Tornado,
    indices,
    sensitivity,
    sensitivity_text,
    sweep,
    tornado,
)
from ._flights import (  # noqa: E402
    Flight,
    batch,
    csv_text,
    fly,
    log_text,
    read_number,
    summary_text,
)

# The parts are private: what they define is korvella's, as help(), reprs and pickles name it,
# and its help states the tables as they are.
__doc__ = _stated(__doc__)
for _name in __all__:
    _item = globals()[_name]
    if inspect.isclass(_item) or inspect.isfunction(_item):
        _item.__module__ = __name__
        _item.__doc__ = _stated(_item.__doc__)
del _name, _item
