"""`korvella --report`: the report's text, read back out of the PDF with pdftotext, holds the
summary's own numbers in the window's language and number format; bad inputs and outputs are
refused with their reasons; a write that fails leaves no file behind."""

import json
import os
import re
import resource
import stat
import subprocess
from pathlib import Path

import pytest

KORVELLA = os.environ["KORVELLA"]
FLIGHTLOG = os.environ["FLIGHTLOG"]
EXAMPLES = Path(os.environ["KORVELLA_EXAMPLES"])
WHOLE_FLIGHT = "32767"

# Each language as the program chooses it from the environment, with the headings of the report's
# two tables and of the plots after them, and the decimal separator of its number format.
LANGUAGES = {
    "ru": ({"LC_ALL": "ru_RU.UTF-8", "LANGUAGE": ""},
           ("Начальные данные", "Итог полёта", "Высота и расстояние"), ","),
    "en": ({"LC_ALL": "en_US.UTF-8", "LANGUAGE": "en"},
           ("Launch inputs", "Flight summary", "Altitude and distance"), "."),
}
EXAMPLE_FILES = sorted(p.name for p in EXAMPLES.glob("*.korvella"))


def run_korvella(args, env=None, preexec=None):
    environment = {k: v for k, v in os.environ.items() if k != "QT_QPA_PLATFORM"}
    environment.pop("DISPLAY", None)
    environment.pop("WAYLAND_DISPLAY", None)
    environment.update(env or {})
    return subprocess.run([KORVELLA, *args], env=environment, capture_output=True, text=True,
                          timeout=60, preexec_fn=preexec)


def summary_fields(flight):
    out = subprocess.run([FLIGHTLOG, "--summary", "--flight", str(flight), WHOLE_FLIGHT],
                         env={**os.environ, "LC_ALL": "C"}, capture_output=True, text=True,
                         check=True).stdout.splitlines()
    return dict(zip(out[0].split(","), out[1].split(",")))


def section(lines, heading, end_headings):
    """The non-empty lines after `heading` up to the first of `end_headings`."""
    rest = lines[lines.index(heading) + 1:]
    return rest[:min(rest.index(h) for h in end_headings)]


def pdf_text(pdf):
    """The PDF's lines as laid out on the page, a table's row on one line."""
    text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], capture_output=True,
                          text=True, check=True).stdout
    return [line.strip() for line in text.splitlines() if line.strip()]


def values(rows):
    """The value ending each of a table's rows, after its header: a figure or a dash set apart
    from the label by a blank, or None where the value is words (the stop)."""
    found = [re.search(r"\s(—|-?\d[\d.,]*(?:[eE][-+]?\d+)?)$", row) for row in rows[1:]]
    return [m.group(1) if m else None for m in found], rows[1:]


@pytest.mark.parametrize("language", sorted(LANGUAGES))
@pytest.mark.parametrize("example", EXAMPLE_FILES)
def test_report_holds_the_summary_numbers(tmp_path, language, example):
    env, (inputs_heading, summary_heading, plots_heading), separator = LANGUAGES[language]
    flight = EXAMPLES / example
    pdf = tmp_path / "report.pdf"
    done = run_korvella(["--report", str(flight), "--output", str(pdf)], env)
    assert done.returncode == 0, done.stderr
    assert pdf.read_bytes().startswith(b"%PDF-")
    lines = pdf_text(pdf)
    expected = summary_fields(flight)
    names = list(expected)
    inputs, input_rows = values(section(lines, inputs_heading, [summary_heading]))
    summary, summary_rows = values(section(lines, summary_heading, [plots_heading]))
    shown = inputs + summary
    rows = input_rows + summary_rows
    assert len(shown) == len(names), rows
    hidden = json.loads(flight.read_text(encoding="utf-8")).get("lesson", {}).get("hidden", [])
    for name, text, row in zip(names, shown, rows):
        if name in hidden:
            # A lesson's flight report is the student's: «?» where the lesson hides the input.
            assert text is None and row.endswith(" ?"), (name, row)
            continue
        if name == "stop":
            assert text is None and not re.search(r"\d", row), row
            continue
        want = expected[name]
        assert text is not None, (name, row)
        if want == "":
            assert text == "—", (name, row)
            continue
        assert separator == "." or "." not in text, (name, row)
        assert text.replace(separator, ".") == want, (name, row, want)


def test_a_whole_flight_report_is_two_pages_of_vectors(tmp_path):
    pdf = tmp_path / "report.pdf"
    done = run_korvella(["--report", str(EXAMPLES / "lands.korvella"), "--output", str(pdf)])
    assert done.returncode == 0, done.stderr
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
    assert re.search(r"^Pages:\s+2$", info, re.M), info
    # The plots are drawn, not pasted in as pixels.
    images = subprocess.run(["pdfimages", "-list", str(pdf)], capture_output=True,
                            text=True).stdout.splitlines()
    assert len(images) <= 2, images


def no_stray_files(folder, before):
    assert sorted(p.name for p in folder.iterdir()) == sorted(before)


def refusal_cases():
    # name, how the input and the output are made in the test's folder, the reason's pattern.
    return [
        ("not_pdf", "lands", "report.txt", r"report\.txt: the report's name must end in \.pdf"),
        ("folder", "lands", "folder.pdf/", r"folder\.pdf/?: is a folder"),
        ("missing_folder", "lands", "nowhere/report.pdf", r"cannot be written in .*nowhere: No such file"),
        ("device", "lands", "/dev/null.pdf@", r"is not a regular file"),
        ("itself", "itself.pdf", "itself.pdf", r"itself\.pdf: is the flight file itself"),
        ("input_missing", "missing.korvella", "report.pdf", r"missing\.korvella"),
        ("input_fifo", "fifo.korvella", "report.pdf", r"fifo\.korvella: .*(FIFO|regular)"),
        ("input_not_json", "bad.korvella", "report.pdf", r"bad\.korvella: "),
    ]


@pytest.mark.parametrize("name,given,output,reason", refusal_cases(),
                         ids=[c[0] for c in refusal_cases()])
def test_refused_with_reason_and_nothing_written(tmp_path, name, given, output, reason):
    flight = tmp_path / given
    if given == "lands":
        flight = EXAMPLES / "lands.korvella"
    elif given == "itself.pdf":
        flight.write_bytes((EXAMPLES / "lands.korvella").read_bytes())
    elif given == "fifo.korvella":
        os.mkfifo(flight)
    elif given == "bad.korvella":
        flight.write_text("{ not json")
    if output.endswith("/"):
        out = tmp_path / output.rstrip("/")
        out.mkdir()
    elif output.endswith("@"):
        out = tmp_path / "null.pdf"
        os.symlink("/dev/null", out)
    else:
        out = tmp_path / output
    before = [p.name for p in tmp_path.iterdir()]
    done = run_korvella(["--report", str(flight), "--output", str(out)])
    assert done.returncode == 1, (done.stdout, done.stderr)
    assert re.search(r"^korvella: .*" + reason, done.stderr, re.M), done.stderr
    no_stray_files(tmp_path, before)
    if out.is_symlink():
        assert stat.S_ISCHR(os.stat(out).st_mode)


@pytest.mark.parametrize("option,what", [("--worksheet", "worksheet"), ("--answers", "answer key")])
def test_a_flight_without_a_lesson_has_no_worksheet(tmp_path, option, what):
    out = tmp_path / "sheet.pdf"
    done = run_korvella(["--report", str(EXAMPLES / "lands.korvella"), "--output", str(out),
                         option])
    assert done.returncode == 1
    assert f"has no lesson, so there is no {what} to write" in done.stderr
    assert not out.exists()


def limit_file_size():
    resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))


@pytest.mark.parametrize("earlier", [None, b"an earlier report\n"], ids=["new", "earlier_kept"])
def test_a_failed_write_leaves_no_partial_file(tmp_path, earlier):
    out = tmp_path / "report.pdf"
    if earlier is not None:
        out.write_bytes(earlier)
    before = [p.name for p in tmp_path.iterdir()]
    done = run_korvella(["--report", str(EXAMPLES / "lands.korvella"), "--output", str(out)],
                        preexec=limit_file_size)
    assert done.returncode == 1
    assert re.search(r"^korvella: .*report\.pdf: File too large$", done.stderr, re.M), done.stderr
    no_stray_files(tmp_path, before)
    if earlier is None:
        assert not out.exists()
    else:
        assert out.read_bytes() == earlier


# A lesson's sheets: the worksheet tells nothing the key tells, the key every answer, each as
# the summary line writes it (a hidden input's true value among them).
LESSON_FILES = sorted(p.name for p in EXAMPLES.glob("lesson-*.korvella"))
FIGURE = r"-?\d[\d.,]*(?:[eE][-+]?\d+)?"


def lesson_of(flight):
    data = json.loads(flight.read_text(encoding="utf-8"))
    return data["inputs"], data["lesson"]


def in_language(text, language):
    return text if isinstance(text, str) else text.get(language, text.get("en"))


def local(figure, separator):
    return figure.replace(".", separator)


def sheet(tmp_path, flight, language, kind):
    env = LANGUAGES[language][0]
    pdf = tmp_path / f"{kind}.pdf"
    done = run_korvella(["--report", str(flight), "--output", str(pdf), f"--{kind}"], env)
    assert done.returncode == 0, done.stderr
    assert pdf.read_bytes().startswith(b"%PDF-")
    return pdf_text(pdf)


def test_the_examples_include_three_lessons():
    assert len(LESSON_FILES) >= 3, LESSON_FILES


@pytest.mark.parametrize("language", sorted(LANGUAGES))
@pytest.mark.parametrize("example", LESSON_FILES)
def test_a_worksheet_holds_no_answer(tmp_path, language, example):
    flight = EXAMPLES / example
    inputs, lesson = lesson_of(flight)
    separator = LANGUAGES[language][2]
    lines = sheet(tmp_path, flight, language, "worksheet")
    text = " ".join(lines)
    flat = re.sub(r"\s+", " ", text)
    # The student's own words: the instructions' start and every question, in that language.
    instructions = in_language(lesson["instructions"], language)
    assert " ".join(instructions.split()[:4]) in flat
    for question in lesson["questions"]:
        assert " ".join(in_language(question["text"], language).split()[:4]) in flat
    expected = summary_fields(flight)
    secrets = [expected[q["column"]] for q in lesson["questions"]]
    secrets += [inputs[name] for name in lesson["hidden"]]
    for secret in secrets:
        # The answer's digits, in either separator, nowhere on the sheet; short or round
        # answers could be any number, so only those with at least three digits are telling.
        if len(re.sub(r"\D", "", secret)) < 3:
            continue
        for form in {secret, local(secret, separator)}:
            # As a number of its own: 0.001 is not told by 0.00138 in the instructions.
            assert not re.search(r"(?<![\d.,])" + re.escape(form) + r"(?!\d)", text), (form, lines)
    assert not any(re.search(r":\s*" + FIGURE + "$", line) for line in lines), lines


@pytest.mark.parametrize("language", sorted(LANGUAGES))
@pytest.mark.parametrize("example", LESSON_FILES)
def test_an_answer_key_holds_every_answer_as_the_summary_writes_it(tmp_path, language, example):
    flight = EXAMPLES / example
    inputs, lesson = lesson_of(flight)
    separator = LANGUAGES[language][2]
    lines = sheet(tmp_path, flight, language, "answers")
    expected = summary_fields(flight)
    # Each answer closes the line after its question, "…: figure", in the questions' order.
    shown = [m.group(1) for line in lines
             if (m := re.search(r":\s*(" + FIGURE + ")$", line))]
    wanted = [local(expected[q["column"]], separator) for q in lesson["questions"]]
    assert shown == wanted, lines
    for name in lesson["hidden"]:
        # The key is the teacher's: the hidden value is there, as the file gives it.
        assert float(expected[name]) == float(inputs[name])
        assert local(expected[name], separator) in shown


def test_a_lessons_flight_report_withholds_its_hidden_inputs(tmp_path):
    flight = EXAMPLES / "lesson-hidden-gas-loss.korvella"
    inputs, lesson = lesson_of(flight)
    env, (inputs_heading, summary_heading, _), separator = LANGUAGES["ru"]
    pdf = tmp_path / "report.pdf"
    done = run_korvella(["--report", str(flight), "--output", str(pdf)], env)
    assert done.returncode == 0, done.stderr
    lines = pdf_text(pdf)
    rows = section(lines, inputs_heading, [summary_heading])[1:]
    assert lesson["hidden"]
    assert sum(row.endswith(" ?") for row in rows) == len(lesson["hidden"]), rows
    for name in lesson["hidden"]:
        assert local(inputs[name], separator) not in " ".join(lines)


def test_a_students_save_gives_no_answer_key(tmp_path):
    data = json.loads((EXAMPLES / "lesson-hidden-gas-loss.korvella").read_text(encoding="utf-8"))
    data["inputs"]["gas_loss_g_m2_s"] = "?"
    saved = tmp_path / "student.korvella"
    saved.write_text(json.dumps(data, ensure_ascii=False), encoding="utf-8")
    pdf = tmp_path / "answers.pdf"
    done = run_korvella(["--report", str(saved), "--output", str(pdf), "--answers"])
    assert done.returncode == 1
    assert "gas_loss_g_m2_s is withheld" in done.stderr, done.stderr
    assert not pdf.exists()
