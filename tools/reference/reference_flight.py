#!/usr/bin/env python3
"""Independent Python twin of the flightlog tool, used to check the C++ model digit for digit.

Data flows one way: the six launch texts go through read_number() into set_up(), then
advance_one_second() moves the state one second at a time and each accepted second is turned
into a log row (text mode, newest first) or a CSV line of raw doubles (--csv, oldest first).
It is written from the model's formulas alone, on purpose without looking at the C++ code,
so that the two can only agree when both follow the formulas.  The standard library and mpmath:
the model's powers are correctly rounded (the same on every machine), and so are they here,
worked out by mpmath at high precision and rounded to the nearest double.

Usage:  reference_flight.py [--csv] [--separator SEP] STEPS VOLUME GASLOSS PROBEMASS ENVELOPEMASS K VH0

The decimal separator of the text log is SEP when given; otherwise it comes from the first
non-empty of LC_ALL, LC_NUMERIC, LANG: a locale whose language writes a decimal comma (see
COMMA_LANGUAGES) gives ",", anything else (C, POSIX, en_*, unset) gives ".".
"""

import collections
import fractions
import math
import os
import re
import struct
import sys

import mpmath

# Physical constants, exactly as the model writes them (not the more precise textbook values).
PNU = 101325.0
TNU = 288.0
G = 9.8
PO1 = 0.0898
PO_LAUNCH = 1.225
LAPSE = 0.0065
MOLAR_AIR = 0.0289644
GAS_CONST = 8.31
PI_APPROX = 3.1415
SPEED_GROWTH = 1.5

FOUR_PI = 4 * PI_APPROX
ONE_THIRD = 1 / 3
# The exponent does not depend on the state; the denominator is the double product (-8.31)*0.0065.
EXPONENT = ((-G) * MOLAR_AIR) / ((-GAS_CONST) * LAPSE)

TEK_MAX = 32767
MAX_STEPS = 32767

HEADER = ("Время,с   h,м      P,Па      Т,С     V,л        Тяга,г"
          + " " * 27 + "Vv,м/c" + " " * 25 + "Vh,м/c   S,м")
assert len(HEADER) == 124

CSV_HEADER = ("time_s,altitude_m,pressure_Pa,temperature_C,volume_l,lift_g,"
              "vertical_speed_m_s,horizontal_speed_m_s,distance_m")

COLUMN_SEPARATOR = " " * 6
LINE_END = "\r\n"

# Languages whose ordinary number format uses a decimal comma.  Only the language is looked at,
# so regional exceptions such as de_CH (a point) come out wrong; the tests pass --separator and
# only a human running the script by hand relies on this guess.
COMMA_LANGUAGES = {"ru", "uk", "be", "de", "fr", "es", "it", "pt", "pl", "cs", "sk", "nl",
                   "da", "sv", "nb", "nn", "no", "fi", "tr", "el", "hu", "ro", "bg", "hr",
                   "sl", "sr", "lt", "lv", "et", "id", "vi", "ca"}

USAGE = "usage: reference_flight.py [--csv] [--separator SEP] STEPS VOLUME GASLOSS PROBEMASS ENVELOPEMASS K VH0"

DBL_MAX = sys.float_info.max


def to_single(x):
    """Round a double to IEEE single precision; beyond the single range this is +/-inf, as in C."""
    try:
        return struct.unpack("f", struct.pack("f", x))[0]
    except OverflowError:
        # struct refuses only when the correctly rounded result would be infinite.
        return math.copysign(math.inf, x)


def ieee_div(a, b):
    """a / b with IEEE results for a zero divisor, where Python would raise instead."""
    try:
        return a / b
    except ZeroDivisionError:
        if a == 0 or math.isnan(a):
            return math.nan
        negative = (math.copysign(1.0, a) < 0) != (math.copysign(1.0, b) < 0)
        return -math.inf if negative else math.inf


def ieee_pow(base, exponent):
    """x^y correctly rounded to the nearest double (ties to even), as the model's power gives it,
    for the bases the model hands it: positive, zero, infinite or NaN; overflow gives +inf."""
    if math.isnan(base) or math.isnan(exponent):
        return math.nan
    if base == 0:
        return 0.0 if exponent > 0 else math.inf
    if math.isinf(base):
        return math.inf if exponent > 0 else 0.0
    if base == 1:
        return 1.0
    return _power_rounded(base, exponent)


def nearest_double(value):
    """The double nearest to a Fraction (ties to even): +inf beyond the largest double, the
    subnormals and zero below the smallest normal one, as Fraction's own conversion rounds."""
    try:
        return float(value)
    except OverflowError:
        return math.inf


def _as_fraction(value):
    mantissa, exponent = value.man_exp
    mantissa = int(mantissa)
    if exponent >= 0:
        return fractions.Fraction(mantissa << exponent)
    return fractions.Fraction(mantissa, 1 << -exponent)


def _power_rounded(base, exponent):
    """Ziv's way: x^y at a working precision whose error (mpmath's, within a few units of its
    last place; taken as 2^8 of them) leaves one double on both sides, or twice the precision."""
    precision = 96
    while True:
        with mpmath.workprec(precision):
            value = _as_fraction(mpmath.power(mpmath.mpf(base), mpmath.mpf(exponent)))
        error = abs(value) / (1 << (precision - 8))
        low, high = nearest_double(value - error), nearest_double(value + error)
        if low == high or precision > 8192:
            # Past 8192 bits only an exact midpoint stays undecided; the value is then exact.
            return nearest_double(value)
        precision *= 2


# ---------------------------------------------------------------------------------------------
# Reading the launch texts

_NUMBER_PREFIX = re.compile(r"[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?")


def read_number(text):
    """Lenient field reader: blanks anywhere are ignored, the longest leading number counts."""
    squeezed = text.replace(" ", "").replace("\t", "").replace("\n", "")
    match = _NUMBER_PREFIX.match(squeezed)
    if not match:
        return 0.0
    value = float(match.group(0))
    if math.isinf(value):
        # A number too large for a double saturates instead of becoming infinite.
        return math.copysign(DBL_MAX, value)
    return value


# ---------------------------------------------------------------------------------------------
# The flight model

class FlightState:
    """All quantities of one flight; names follow the model's own short symbols."""

    def __init__(self):
        for name in ("V1", "V2", "S", "P1", "P2", "kpot", "potgaz", "MP", "MO", "M", "po1",
                     "po", "T1", "T2", "h", "k", "Tnu", "Pnu", "v0", "MH", "FL", "g", "Vv",
                     "Arh", "s1", "rad"):
            setattr(self, name, 0.0)
        self.tek = 0


def set_up(state, volume, gas_loss, probe_mass, envelope_mass, k, v0):
    state.Pnu = PNU
    state.Tnu = TNU
    state.g = G
    state.po1 = PO1
    state.po = PO_LAUNCH
    state.V2 = volume
    state.P2 = state.Pnu
    state.T2 = state.Tnu
    state.h = 0.0
    state.kpot = gas_loss
    state.MP = probe_mass
    state.MO = envelope_mass
    state.k = k
    state.v0 = v0
    state.MH = (state.po1 * state.V2) * 1000
    state.s1 = 0.0
    state.tek = 0


class StepRefused(Exception):
    """The second would leave the model's domain; the state is left as it was."""


def advance_one_second(state):
    """One simulated second.  Returns Vh, or raises StepRefused without touching the state."""
    if state.tek >= TEK_MAX:
        raise StepRefused("the step counter would pass 32767")

    # Work on locals and commit only when every value is known to be sound.
    tek = state.tek + 1
    P1 = state.P2
    V1 = state.V2
    T1 = to_single(state.T2)
    M = state.MP + state.MO
    Arh = (state.po * V1) * 1000
    FL = (Arh - M) - state.MH
    Vv = state.k * FL
    h = state.h + Vv
    Vh = (SPEED_GROWTH * (h / 1000)) + state.v0
    s1 = state.s1 + Vh
    T2 = state.Tnu - (LAPSE * h)
    B = 1 - ieee_div(LAPSE * h, state.Tnu)

    if B <= 0:
        raise StepRefused("the balloon climbed to where the pressure formula ends")
    if T2 <= 0:
        raise StepRefused("the air temperature reached absolute zero")
    if V1 < 0:
        raise StepRefused("the balloon volume became negative")

    P2 = state.Pnu * ieee_pow(B, EXPONENT)
    po = ieee_div(P2 * MOLAR_AIR, GAS_CONST * T2)
    rad = to_single(ieee_pow(ieee_div(3 * V1, FOUR_PI), ONE_THIRD))
    S = (FOUR_PI * rad) * rad
    potgaz = ieee_div(S * state.kpot, 1000)
    V2 = ieee_div((T2 * P1) * V1, T1 * P2) - potgaz

    for value in (T1, M, Arh, FL, Vv, h, Vh, s1, T2, P2, po, rad, S, potgaz, V2, V2 * 1000):
        if not math.isfinite(value):
            raise StepRefused("a quantity left the range of a double")

    state.tek = tek
    state.P1, state.V1, state.T1, state.M = P1, V1, T1, M
    state.Arh, state.FL, state.Vv, state.h, state.s1 = Arh, FL, Vv, h, s1
    state.T2, state.P2, state.po, state.rad, state.S = T2, P2, po, rad, S
    state.potgaz, state.V2 = potgaz, V2
    return Vh


# ---------------------------------------------------------------------------------------------
# Log rows

def counter_text(tek):
    prefix = ""
    if tek >= 0:
        prefix = "00000"
    if tek > 9:
        prefix = "0000"
    if tek > 99:
        prefix = "000"
    if tek > 999:
        prefix = "00"
    if tek > 9999:
        prefix = "0"
    return prefix + str(tek)


def whole_text(x):
    """Rounded down toward minus infinity, written with every digit and never an exponent."""
    return str(int(math.floor(x)))


def general_text(x, separator):
    """15 significant digits, printf's general form, exponent spelt with an uppercase E."""
    if x == 0:
        return "0"
    text = "%.15g" % x
    return text.replace(".", separator).replace("e", "E")


# What one accepted second leaves for its row: the state after the step and the returned Vh.
Second = collections.namedtuple("Second", "tek h P2 T2 V2 FL Vv Vh s1")


def record_second(state, vh):
    return Second(state.tek, state.h, state.P2, state.T2, state.V2, state.FL, state.Vv, vh,
                  state.s1)


def format_row(second, separator):
    columns = [
        counter_text(second.tek),
        whole_text(second.h),
        whole_text(second.P2),
        whole_text(second.T2 - 273),
        whole_text(second.V2 * 1000),
        general_text(second.FL, separator),
        general_text(second.Vv, separator),
        whole_text(second.Vh),
        whole_text(second.s1),
    ]
    return COLUMN_SEPARATOR.join(columns)


def csv_line(second):
    values = (second.h, second.P2, second.T2 - 273, second.V2 * 1000, second.FL, second.Vv,
              second.Vh, second.s1)
    return ",".join([str(second.tek)] + [repr(v) for v in values])


# ---------------------------------------------------------------------------------------------
# Whole flights

def fly(steps, inputs):
    """Runs up to `steps` seconds; returns the final state, the accepted seconds and the
    reason the model refused a second (None when all `steps` ran)."""
    state = FlightState()
    set_up(state, *inputs)
    seconds = []
    for _ in range(steps):
        try:
            vh = advance_one_second(state)
        except StepRefused as refusal:
            return state, seconds, str(refusal)
        seconds.append(record_second(state, vh))
    return state, seconds, None


def separator_from_environment(environ):
    for name in ("LC_ALL", "LC_NUMERIC", "LANG"):
        value = environ.get(name, "")
        if value:
            language = re.split(r"[_.@-]", value, maxsplit=1)[0].lower()
            return "," if language in COMMA_LANGUAGES else "."
    return "."


def main(argv, environ):
    args = list(argv[1:])
    csv_mode = False
    separator = None
    positional = []
    while args:
        arg = args.pop(0)
        if arg == "--csv":
            csv_mode = True
        elif arg == "--separator":
            if not args:
                print(USAGE, file=sys.stderr)
                return 2
            separator = args.pop(0)
        elif arg.startswith("--separator="):
            separator = arg[len("--separator="):]
        else:
            positional.append(arg)
    if len(positional) != 7 or not re.fullmatch(r"[0-9]+", positional[0]) \
            or int(positional[0]) > MAX_STEPS:
        print(USAGE, file=sys.stderr)
        return 2
    if separator is None:
        separator = separator_from_environment(environ)

    steps = int(positional[0])
    inputs = [read_number(text) for text in positional[1:]]
    _, seconds, refusal = fly(steps, inputs)

    out = sys.stdout.buffer
    if csv_mode:
        lines = [CSV_HEADER] + [csv_line(second) for second in seconds]
        out.write(("\n".join(lines) + "\n").encode("utf-8"))
    else:
        rows = [format_row(second, separator) for second in reversed(seconds)]
        out.write("".join(line + LINE_END for line in [HEADER] + rows).encode("utf-8"))
    out.flush()
    if refusal is not None:
        print("flightlog: stopped after second %d: %s" % (len(seconds), refusal),
              file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv, os.environ))
