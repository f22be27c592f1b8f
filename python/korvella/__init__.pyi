# Types of the korvella package; the documentation is in the module's docstrings.
import os
from collections.abc import Iterable, Mapping
from typing import Any

import numpy as np
import numpy.typing as npt

__version__: str

INPUT_COLUMNS: tuple[str, ...]
DEFAULTS: dict[str, float]
COLUMNS: tuple[str, ...]
SUMMARY_COLUMNS: tuple[str, ...]
SUMMARY_DTYPE: np.dtype[np.void]
INPUTS_DTYPE: np.dtype[np.void]
STOPS: tuple[str, ...]
TARGET_COLUMNS: tuple[str, ...]
LAST_SECOND: int

_Value = float | str

class SolveError(ValueError):
    flights: int
    def __init__(self, message: str, flights: int) -> None: ...

class Flight:
    columns: dict[str, npt.NDArray[Any]]
    summary: np.void
    stop: str
    last_second: int
    stop_message: str | None
    inputs: dict[str, float]
    seconds: int
    time_s: npt.NDArray[np.int64]
    altitude_m: npt.NDArray[np.float64]
    pressure_Pa: npt.NDArray[np.float64]
    temperature_C: npt.NDArray[np.float64]
    volume_l: npt.NDArray[np.float64]
    lift_g: npt.NDArray[np.float64]
    vertical_speed_m_s: npt.NDArray[np.float64]
    horizontal_speed_m_s: npt.NDArray[np.float64]
    distance_m: npt.NDArray[np.float64]
    def __getitem__(self, column: str) -> npt.NDArray[Any]: ...
    def __len__(self) -> int: ...
    def to_dataframe(self) -> Any: ...

class Solution:
    kind: str
    value: float
    values: npt.NDArray[np.float64]
    summaries: npt.NDArray[np.void]
    sides: list[str]
    flights: int
    message: str | None
    text: str

class Dispersion:
    table: npt.NDArray[np.void]
    level: float | None
    queries: npt.NDArray[np.void]
    stops: dict[str, int]
    landed: int
    never_landed: int
    flights: int
    text: str
    def __getitem__(self, column: str) -> np.void: ...
    def to_dataframe(self) -> Any: ...

class FlightFile:
    inputs: dict[str, str]
    tick_ms: str | None
    title: str | None
    note: str | None
    spread: dict[str, Any] | None
    def fly(self, seconds: int) -> Flight: ...

def read_number(text: str) -> float: ...
def fly(
    seconds: int,
    *,
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> Flight: ...
def log_text(
    seconds: int,
    *,
    decimal_separator: str = ".",
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> str: ...
def csv_text(
    seconds: int,
    *,
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> str: ...
def summary_text(
    seconds: int,
    *,
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> str: ...
def batch(
    inputs: npt.ArrayLike | Iterable[Mapping[str, _Value]] | Iterable[Iterable[_Value]],
    seconds: int | npt.ArrayLike,
    threads: int | None = None,
    *,
    executor: Any = ...,
    flights_per_part: int | None = ...,
) -> npt.NDArray[np.void]: ...
def solve(
    seconds: int,
    input: str,
    target: str | tuple[str, float],
    *,
    within: tuple[float, float] | None = None,
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> Solution: ...
def sample(
    n: int,
    *,
    seed: int,
    vary: Mapping[str, str] | Iterable[str],
    skip: int = 0,
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> npt.NDArray[np.void]: ...
def sample_text(
    seconds: int,
    n: int,
    *,
    seed: int,
    vary: Mapping[str, str] | Iterable[str],
    skip: int = 0,
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> str: ...
def dispersion(
    summaries: npt.NDArray[np.void] | str | Iterable[str],
    ci: float | str | None = ...,
    prob: str | Iterable[str] = ...,
) -> Dispersion: ...
def load_flight(path: str | os.PathLike[str]) -> FlightFile: ...
def save_flight(
    path: str | os.PathLike[str],
    *,
    title: str | None = ...,
    note: str | None = ...,
    spread: Mapping[str, Any] | None = ...,
    tick_ms: str | None = ...,
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> None: ...
def fly_flight(path: str | os.PathLike[str], seconds: int) -> Flight: ...

class Envelope:
    time_s: npt.NDArray[np.int64]
    flights: npt.NDArray[np.uint64]
    percents: tuple[int, ...]
    values: dict[str, npt.NDArray[np.float64]]
    every: int
    text: str
    def __getitem__(self, quantity: str) -> npt.NDArray[np.float64]: ...

def envelope(
    inputs: Any,
    seconds: int | npt.ArrayLike,
    every: int | None = ...,
    threads: int | None = ...,
    *,
    to_landing: bool = ...,
    executor: Any = ...,
    flights_per_part: int | None = ...,
) -> Envelope: ...

TORNADO_DTYPE: np.dtype[np.void]
INDICES_DTYPE: np.dtype[np.void]

class Tornado:
    column: str
    table: npt.NDArray[np.void]
    messages: list[str]
    text: str

class Sensitivity:
    table: npt.NDArray[np.void]
    messages: list[str]
    flown: list[str]
    text: str
    def __getitem__(self, key: tuple[str, str]) -> np.void: ...

def sweep(
    seconds: int,
    sweep: Mapping[str, str] | Iterable[str] | str,
    *,
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> str: ...
def tornado(
    seconds: int,
    column: str,
    *,
    vary: Mapping[str, str] | Iterable[str],
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> Tornado: ...
def sensitivity_text(
    seconds: int,
    n: int,
    *,
    vary: Mapping[str, str] | Iterable[str],
    seed: int = ...,
    qmc: bool = ...,
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> str: ...
def sensitivity(
    seconds: int,
    n: int,
    *,
    vary: Mapping[str, str] | Iterable[str],
    seed: int = ...,
    qmc: bool = ...,
    ci: float | str | None = ...,
    bootstrap: int = ...,
    bootstrap_seed: int = ...,
    threads: int | None = ...,
    volume_m3: _Value = ...,
    gas_loss_g_m2_s: _Value = ...,
    probe_mass_g: _Value = ...,
    envelope_mass_g: _Value = ...,
    speed_per_gram_m_s_g: _Value = ...,
    horizontal_speed_m_s: _Value = ...,
) -> Sensitivity: ...
def indices(
    summaries: str | Iterable[str],
    ci: float | str | None = ...,
    bootstrap: int = ...,
    seed: int = ...,
    threads: int | None = ...,
) -> Sensitivity: ...
