"""korvella.sweep, tornado, sensitivity and indices against flightlog's --sweep, --tornado,
--sensitivity and --indices: the same bytes wherever the command line prints."""
import pytest

import korvella

LAUNCH = ["3000", "0.025", "0.00138", "20", "7", "0.25", "2"]
VARY = {"probe_mass_g": "normal:5%", "volume_m3": "uniform:2%",
        "horizontal_speed_m_s": "normal:1"}
VARY_ARGS = [arg for name, dist in VARY.items() for arg in ("--vary", f"{name}={dist}")]


@pytest.mark.parametrize("sweeps", [
    ["probe_mass_g=0.1:0.7:7"],
    ["probe_mass_g=10:30:3", "volume_m3=0.02:0.03:4"],
])
def test_sweep_prints_the_same_lines(flightlog, sweeps):
    args = [arg for text in sweeps for arg in ("--sweep", text)]
    assert korvella.sweep(3000, sweeps).encode() == flightlog(*args, *LAUNCH).stdout


def test_tornado_prints_the_same_table_widest_first(flightlog):
    found = korvella.tornado(3000, "peak_altitude_m", vary=VARY)
    assert found.text.encode() == flightlog("--tornado", "peak_altitude_m", *VARY_ARGS,
                                            *LAUNCH).stdout
    widths = list(found.table["width"])
    assert widths == sorted(widths, reverse=True)
    assert found.table["input"][-1] == "horizontal_speed_m_s"


@pytest.mark.parametrize("qmc", [False, True])
def test_sensitivity_is_the_pipeline_through_the_command_line(flightlog, qmc):
    options = ["--seed", "5"] + (["--qmc"] if qmc else [])
    lines = flightlog("--sensitivity", "32", *options, *VARY_ARGS, *LAUNCH).stdout
    assert korvella.sensitivity_text(3000, 32, vary=VARY, seed=5, qmc=qmc).encode() == lines
    summaries = flightlog("--batch", "--summary", "-j", "2", stdin=lines).stdout
    table = flightlog("--indices", "--bootstrap", "100", "--seed", "2", "--ci", "0.9",
                      stdin=summaries)
    found = korvella.sensitivity(3000, 32, vary=VARY, seed=5, qmc=qmc, ci=0.9, bootstrap=100,
                                 bootstrap_seed=2, threads=2)
    assert found.text.encode() == table.stdout
    assert "\n".join(found.messages) + "\n" == table.stderr.decode().replace("flightlog: ", "")
    assert korvella.indices(summaries.decode(), ci="0.9", bootstrap=100, seed=2).text == found.text
    assert found["peak_altitude_m", "horizontal_speed_m_s"]["ST"] == 0


def test_parts_flown_apart_join_into_the_same_indices(flightlog):
    lines = flightlog("--sensitivity", "16", *VARY_ARGS, *LAUNCH).stdout.splitlines(True)
    whole = flightlog("--batch", "--summary", stdin=b"".join(lines)).stdout
    half = len(lines) // 2 + 3
    parts = (flightlog("--batch", "--summary", "--first-line", str(half + 1),
                       stdin=b"".join(lines[half:])).stdout
             + flightlog("--batch", "--summary", stdin=b"".join(lines[:half])).stdout)
    assert korvella.indices(parts.decode()).text == korvella.indices(whole.decode()).text


def test_a_design_with_a_line_missing_is_refused_in_the_command_lines_words(flightlog):
    lines = korvella.sensitivity_text(600, 4, vary=VARY).encode()
    summaries = flightlog("--batch", "--summary", stdin=lines).stdout.decode().splitlines()
    del summaries[3]
    with pytest.raises(ValueError, match="^line 3 is missing: the indices need every line"):
        korvella.indices(summaries)
