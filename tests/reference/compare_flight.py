#!/usr/bin/env python3
"""Runs one flight through both the C++ flightlog and the Python reference and compares them.

Each program is run twice, as a text log in the given locale and as --csv. The text logs must
be equal byte for byte; the CSV values must be equal as doubles (the shortest round-trip
spellings of the two languages may differ, e.g. "1e-04" and "0.0001"); the second after which
the model refused to go on, if any, must be the same. The expectations given on the command line
(--stop, --contains) make sure the flight really reaches the situation the test is named after,
so that a change of inputs or model cannot quietly turn a test into a duplicate of another.

Exit status 0 when everything agrees, 1 with a description of the first difference otherwise.
"""

import argparse
import os
import re
import subprocess
import sys

EMPTY_TEXT = "{empty}"
STOP_LINE = re.compile(r"^flightlog: stopped after second (\d+): .*$")


class Mismatch(Exception):
    pass


def locale_environment(locale):
    """A bare locale name goes into LANG; "NAME=VALUE NAME=VALUE" sets those variables, so that
    the precedence of LC_ALL, LC_NUMERIC and LANG can be tried too."""
    if "=" not in locale:
        return {"LANG": locale}
    return dict(assignment.split("=", 1) for assignment in locale.split())


def run(command, locale=None):
    # Nothing of the caller's locale may leak in: the expected separator is fixed by the test.
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    if locale is not None:
        env.update(locale_environment(locale))
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=300)
    return done.returncode, done.stdout, done.stderr.decode("utf-8", "replace")


def stop_second(stderr, who):
    """The N of the refusal line, None when the flight ran its full length."""
    lines = [line for line in stderr.splitlines() if line.strip()]
    if not lines:
        return None
    match = STOP_LINE.match(lines[-1])
    if len(lines) != 1 or not match:
        raise Mismatch("%s wrote unexpected diagnostics:\n%s" % (who, stderr))
    return int(match.group(1))


def first_difference(ours, theirs):
    """Index and the two texts of the first line that differs."""
    for index, (a, b) in enumerate(zip(ours, theirs)):
        if a != b:
            return index, a, b
    index = min(len(ours), len(theirs))
    a = ours[index] if index < len(ours) else "<end of output>"
    b = theirs[index] if index < len(theirs) else "<end of output>"
    return index, a, b


def compare_text(cpp, ref):
    if cpp == ref:
        return
    cpp_lines = cpp.decode("utf-8", "replace").split("\r\n")
    ref_lines = ref.decode("utf-8", "replace").split("\r\n")
    index, c, r = first_difference(cpp_lines, ref_lines)
    message = ("text log differs first at line %d (line 0 is the header)\n"
               "  flightlog: %r\n  reference: %r" % (index, c, r))
    if len(cpp_lines) == len(ref_lines):
        # Rows run newest first, so the earliest second that went wrong is the last difference.
        last = max(i for i, (a, b) in enumerate(zip(cpp_lines, ref_lines)) if a != b)
        if last != index:
            message += ("\nand last at line %d, the earliest second that differs\n"
                        "  flightlog: %r\n  reference: %r"
                        % (last, cpp_lines[last], ref_lines[last]))
    raise Mismatch(message)


def parse_csv_value(text, where):
    try:
        return float(text)
    except ValueError:
        raise Mismatch("%s: %r is no number" % (where, text))


def compare_csv(cpp, ref):
    cpp_lines = cpp.decode("utf-8").splitlines()
    ref_lines = ref.decode("utf-8").splitlines()
    if not cpp_lines or not ref_lines or cpp_lines[0] != ref_lines[0]:
        raise Mismatch("CSV headers differ:\n  flightlog: %r\n  reference: %r"
                       % (cpp_lines[:1], ref_lines[:1]))
    names = cpp_lines[0].split(",")
    for number, (c_line, r_line) in enumerate(zip(cpp_lines[1:], ref_lines[1:]), start=1):
        c_fields, r_fields = c_line.split(","), r_line.split(",")
        if len(c_fields) != len(names) or len(r_fields) != len(names):
            raise Mismatch("CSV line %d has the wrong number of fields:\n  flightlog: %r\n"
                           "  reference: %r" % (number, c_line, r_line))
        if c_fields[0] != r_fields[0]:
            raise Mismatch("CSV line %d counters differ: %r vs %r" % (number, c_line, r_line))
        for name, c_text, r_text in zip(names[1:], c_fields[1:], r_fields[1:]):
            c_value = parse_csv_value(c_text, "flightlog CSV line %d" % number)
            r_value = parse_csv_value(r_text, "reference CSV line %d" % number)
            # Exact equality: the whole point is to catch a difference in the last bit.
            if c_value != r_value and not (c_value != c_value and r_value != r_value):
                raise Mismatch("CSV line %d, %s differs: flightlog %s, reference %s\n"
                               "  flightlog: %s\n  reference: %s"
                               % (number, name, c_text, r_text, c_line, r_line))
    if len(cpp_lines) != len(ref_lines):
        raise Mismatch("CSV has %d lines from flightlog, %d from the reference"
                       % (len(cpp_lines), len(ref_lines)))


def compare_mode(args, csv):
    extra = ["--csv"] if csv else []
    cpp_code, cpp_out, cpp_err = run([args.flightlog] + extra + args.flight, args.locale)
    ref_code, ref_out, ref_err = run([sys.executable, args.reference, "--separator",
                                      args.separator] + extra + args.flight)
    mode = "--csv" if csv else "text"
    if cpp_code != ref_code:
        raise Mismatch("%s: exit status %d from flightlog, %d from the reference\n%s"
                       % (mode, cpp_code, ref_code, cpp_err))
    if cpp_code != 0:
        if cpp_out or ref_out:
            raise Mismatch("%s: output despite exit status %d" % (mode, cpp_code))
        return cpp_code, None, b""
    cpp_stop = stop_second(cpp_err, "flightlog")
    ref_stop = stop_second(ref_err, "reference")
    if cpp_stop != ref_stop:
        raise Mismatch("%s: flightlog stopped after second %s, the reference after %s\n"
                       "  flightlog: %s  reference: %s"
                       % (mode, cpp_stop, ref_stop, cpp_err, ref_err))
    try:
        (compare_csv if csv else compare_text)(cpp_out, ref_out)
    except Mismatch as mismatch:
        raise Mismatch("%s: %s" % (mode, mismatch))
    return cpp_code, cpp_stop, cpp_out


def check_expectations(args, code, stop, text_out):
    if code != args.exit_status:
        raise Mismatch("expected exit status %d, both gave %d" % (args.exit_status, code))
    if args.stop is not None:
        wanted = None if args.stop == "none" else int(args.stop)
        if stop != wanted:
            raise Mismatch("expected the flight to stop after second %s, both stopped after %s"
                           % (args.stop, stop))
    text = text_out.decode("utf-8")
    for pattern in args.contains:
        if not re.search(pattern, text, re.MULTILINE):
            raise Mismatch("the text log has no match for %r, so this flight no longer "
                           "exercises what it is meant to" % pattern)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--flightlog", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--locale", default="C",
                        help="LANG for flightlog's text log, or NAME=VALUE assignments")
    parser.add_argument("--separator", default=".", help="decimal separator of that locale")
    parser.add_argument("--exit-status", type=int, default=0)
    parser.add_argument("--stop", help="second after which the model must refuse, or 'none'")
    parser.add_argument("--contains", action="append", default=[],
                        help="regular expression the text log must match (repeatable)")
    parser.add_argument("flight", nargs=argparse.REMAINDER,
                        help="-- STEPS VOLUME GASLOSS PROBEMASS ENVELOPEMASS K VH0")
    args = parser.parse_args()
    if args.flight and args.flight[0] == "--":
        args.flight = args.flight[1:]
    # CMake lists cannot hold an empty element, so an empty launch text travels as a marker.
    args.flight = ["" if text == EMPTY_TEXT else text for text in args.flight]

    # Both forms are compared even when the first differs: the CSV names the earliest second.
    problems = []
    code, stop, text_out = None, None, b""
    try:
        code, stop, text_out = compare_mode(args, csv=False)
    except Mismatch as mismatch:
        problems.append(str(mismatch))
    try:
        compare_mode(args, csv=True)
    except Mismatch as mismatch:
        problems.append(str(mismatch))
    if not problems:
        try:
            check_expectations(args, code, stop, text_out)
        except Mismatch as mismatch:
            problems.append(str(mismatch))
    if problems:
        print("MISMATCH for flight %r in locale %s:\n%s"
              % (args.flight, args.locale, "\n".join(problems)))
        return 1
    rows = text_out.count(b"\r\n") - 1 if text_out else 0
    print("flight %r agrees: %d rows, stop after %s" % (args.flight, max(rows, 0), stop))
    return 0


if __name__ == "__main__":
    sys.exit(main())
