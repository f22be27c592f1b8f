"""The tests compare korvella with the flightlog built beside it, named by KORVELLA_FLIGHTLOG."""
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def flightlog():
    path = os.environ.get("KORVELLA_FLIGHTLOG")
    if not path:
        pytest.fail("KORVELLA_FLIGHTLOG must name the flightlog program")

    def run(*args, stdin=None, locale="C", check=True):
        env = dict(os.environ, LC_ALL=locale)
        result = subprocess.run([path, *args], input=stdin, capture_output=True, env=env,
                                check=False)
        if check and result.returncode != 0:
            raise AssertionError(f"flightlog {args} exited {result.returncode}: {result.stderr}")
        return result

    return run
