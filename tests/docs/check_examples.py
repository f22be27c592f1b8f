#!/usr/bin/env python3
"""Runs the examples of the user's manual and holds them to what the pages show.

Each fenced block tagged `console` in a page is a session: a line starting with "$ " is a
command, the lines up to the next command or the block's end are what it prints. Only standard
output is compared, byte for byte after one trailing newline is stripped from each side;
standard error is passed over, so a page shows only what a command prints on standard output.
Each command runs in bash with the repository root as its working directory, PATH starting with
--bin, then a folder where `python3` is the interpreter running this script (the one the module
was built for), PYTHONPATH set to --python, and LC_ALL set from the page's language folder (ru:
ru_RU.UTF-8 where the system has it, else C.UTF-8; anything else: C.UTF-8).

    check_examples.py --bin DIR --python DIR [--root DIR] PAGE...
"""

import argparse
import difflib
import os
import pathlib
import subprocess
import sys
import tempfile

FENCE = "```"


def console_blocks(text):
    """Yields (line number of the command, command, expected output) for every command."""
    lines = text.split("\n")
    in_console = False
    in_other = False
    current = None
    for number, line in enumerate(lines, start=1):
        stripped = line.strip()
        if not in_console and not in_other:
            if stripped.startswith(FENCE):
                if stripped[len(FENCE):].strip() == "console":
                    in_console = True
                else:
                    in_other = True
            continue
        if in_other:
            if stripped == FENCE:
                in_other = False
            continue
        if stripped == FENCE:
            if current is not None:
                yield current[0], current[1], "\n".join(current[2])
            current = None
            in_console = False
        elif line.startswith("$ "):
            if current is not None:
                yield current[0], current[1], "\n".join(current[2])
            current = (number, line[2:], [])
        elif current is not None:
            current[2].append(line)
    if in_console:
        raise SystemExit(f"a console block is not closed")


def locale_available(name):
    try:
        listed = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=False)
    except OSError:
        return False
    wanted = name.lower().replace("-", "")
    return any(entry.lower().replace("-", "") == wanted for entry in listed.stdout.split())


def page_locale(page):
    if page.parent.name == "ru" and locale_available("ru_RU.UTF-8"):
        return "ru_RU.UTF-8"
    return "C.UTF-8"


def strip_one_newline(data):
    return data[:-1] if data.endswith(b"\n") else data


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="folder holding flightlog and korvella")
    parser.add_argument("--python", required=True, help="folder holding the korvella module")
    parser.add_argument("--root", help="the repository root (default: two folders up from here)")
    parser.add_argument("pages", nargs="+", type=pathlib.Path)
    args = parser.parse_args()

    root = pathlib.Path(args.root or pathlib.Path(__file__).resolve().parents[2]).resolve()
    with tempfile.TemporaryDirectory(prefix="korvella-docs-") as interpreter_dir:
        # The examples say `python3`; it must be an interpreter that has NumPy for the module.
        os.symlink(sys.executable, os.path.join(interpreter_dir, "python3"))
        return check_pages(args, root, interpreter_dir)


def check_pages(args, root, interpreter_dir):
    passed = failed = 0
    for page in args.pages:
        path = page if page.is_absolute() else (pathlib.Path.cwd() / page)
        if not path.exists():
            path = root / page
        env = dict(os.environ)
        env["PATH"] = os.pathsep.join(
            [str(pathlib.Path(args.bin).resolve()), interpreter_dir, env.get("PATH", "")])
        env["PYTHONPATH"] = str(pathlib.Path(args.python).resolve())
        env["LC_ALL"] = page_locale(path)
        env.pop("LANGUAGE", None)
        for number, command, expected in console_blocks(path.read_text(encoding="utf-8")):
            run = subprocess.run(["bash", "-c", command], cwd=root, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
            got = strip_one_newline(run.stdout)
            want = strip_one_newline(expected.encode("utf-8"))
            if got == want:
                passed += 1
                continue
            failed += 1
            print(f"{page}:{number}: $ {command}")
            diff = difflib.unified_diff(
                want.decode("utf-8", "replace").split("\n"),
                got.decode("utf-8", "replace").split("\n"),
                "shown", "printed", lineterm="")
            print("\n".join(diff))
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
