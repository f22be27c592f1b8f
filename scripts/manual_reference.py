#!/usr/bin/env python3
"""Writes the manual's generated parts, or checks that they are what the sources give.

Two parts of the manual are references that must never drift from the program: the `flightlog`
page's list of modes and options is `flightlog --help` itself (written from the options and modes
tables in flightlog/modes.h), and the Python page's API reference is written from the module's
type stub (python/korvella/__init__.pyi: the names, signatures and attributes) and its
docstrings (the words). Each sits in every language's page between the lines

    <!-- generated: NAME; scripts/manual_reference.py writes it -->
    <!-- end of the generated part -->

and nothing between them is written by hand.

    manual_reference.py --flightlog PROGRAM [--python DIR] [--root DIR] (--check | --write)

--python names the folder the built module `korvella` is imported from; without it the Python
pages are left alone. --check fails, naming the page and the part, when a page differs from
what would be written; --write rewrites the parts.
"""

import argparse
import ast
import difflib
import importlib
import inspect
import os
import pathlib
import subprocess
import sys

BEGIN = "<!-- generated: {name}; scripts/manual_reference.py writes it -->"
END = "<!-- end of the generated part -->"
LANGUAGES = ("ru", "en")


def flightlog_part(program):
    env = dict(os.environ, LC_ALL="C.UTF-8")
    text = subprocess.run([program, "--help"], env=env, check=True, capture_output=True,
                          text=True).stdout
    return "```text\n" + text.rstrip("\n") + "\n```"


def stub_entries(stub_path):
    """(name, kind, Python text of its declaration) for each public name of the stub, in order."""
    tree = ast.parse(stub_path.read_text(encoding="utf-8"))
    entries = []
    for node in tree.body:
        if isinstance(node, ast.FunctionDef) and not node.name.startswith("_"):
            decl = ast.unparse(node).rsplit(":", 1)[0]  # the signature, without its "..." body
            entries.append((node.name, "function", decl))
        elif isinstance(node, ast.ClassDef) and not node.name.startswith("_"):
            lines = []
            for item in node.body:
                if isinstance(item, ast.AnnAssign):
                    lines.append("    " + ast.unparse(item))
                elif isinstance(item, ast.FunctionDef) and (not item.name.startswith("_")
                                                            or item.name in ("__getitem__", "__len__")):
                    lines.append("    " + ast.unparse(item).rsplit(":", 1)[0])
            bases = f"({', '.join(ast.unparse(b) for b in node.bases)})" if node.bases else ""
            entries.append((node.name, "class", f"class {node.name}{bases}:\n" + "\n".join(lines)))
        elif (isinstance(node, ast.AnnAssign) and isinstance(node.target, ast.Name)
              and not node.target.id.startswith("_")):
            entries.append((node.target.id, "constant", ast.unparse(node)))
        elif isinstance(node, ast.Assign):
            # A type alias the signatures use (_Value = float | str).
            entries.append((ast.unparse(node.targets[0]), "constant", ast.unparse(node)))
    return entries


def python_part(root, python_dir):
    sys.path.insert(0, str(python_dir))
    korvella = importlib.import_module("korvella")
    out = []
    constants = []
    for name, kind, decl in stub_entries(root / "python" / "korvella" / "__init__.pyi"):
        if kind == "constant":
            constants.append(decl)
            continue
        obj = getattr(korvella, name)
        doc = inspect.getdoc(obj) or ""
        out.append(f"### `{name}`\n\n```python\n{decl}\n```\n")
        if doc:
            out.append("```text\n" + doc.rstrip("\n") + "\n```\n")
    head = ("### Constants\n\n```python\n" + "\n".join(constants) + "\n```\n")
    return (head + "\n" + "\n".join(out)).rstrip("\n")


def replace_part(text, name, content, page):
    begin = BEGIN.format(name=name)
    if text.count(begin) != 1 or text.count(END) < 1:
        raise SystemExit(f"{page}: no generated part '{name}' (a line '{begin}' and a line '{END}')")
    start = text.index(begin) + len(begin)
    stop = text.index(END, start)
    return text[:start] + "\n" + content + "\n" + text[stop:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--flightlog", required=True)
    parser.add_argument("--python")
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent)
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--write", action="store_true")
    args = parser.parse_args()
    root = pathlib.Path(args.root)

    parts = [("flightlog.md", "flightlog-help", flightlog_part(args.flightlog))]
    if args.python:
        parts.append(("python.md", "python-api", python_part(root, pathlib.Path(args.python))))

    stale = 0
    for language in LANGUAGES:
        for file_name, name, content in parts:
            page = root / "docs" / "manual" / language / file_name
            text = page.read_text(encoding="utf-8")
            wanted = replace_part(text, name, content, page)
            if wanted == text:
                continue
            if args.write:
                page.write_text(wanted, encoding="utf-8")
                print(f"rewrote the part '{name}' of {page.relative_to(root)}")
            else:
                stale += 1
                print(f"{page.relative_to(root)}: the generated part '{name}' is stale "
                      "(cmake --build build --target update_manual rewrites it):", file=sys.stderr)
                sys.stderr.writelines(list(difflib.unified_diff(
                    text.splitlines(True), wanted.splitlines(True), "page", "generated", n=1))[:40])
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
