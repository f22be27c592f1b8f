"""How long after Ctrl+C a long call of the Python module raises KeyboardInterrupt, and that the
interpreter is usable at once afterwards. SIGINT is sent 1 s into the call.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_interrupt.py batch|envelope|sample
"""
import os
import signal
import sys
import threading
import time

import numpy as np

import korvella

which = sys.argv[1]
# 6,000 whole flights of the window's defaults: about ten seconds of work on two cores.
table = np.tile([0.025, 0.00138, 20, 7, 0.25, 2], (6000, 1))
calls = {
    "batch": lambda: korvella.batch(table, 32767),
    "envelope": lambda: korvella.envelope(table, 32767),
    "sample": lambda: korvella.sample(10**8, seed=1, vary={"volume_m3": "normal:1%"}),
}
sent = []


def send():
    sent.append(time.monotonic())
    os.kill(os.getpid(), signal.SIGINT)


threading.Timer(1.0, send).start()
start = time.monotonic()
try:
    calls[which]()
    print(f"{which}: finished without an interrupt after {time.monotonic() - start:.3f} s")
except KeyboardInterrupt:
    print(f"{which}: KeyboardInterrupt {time.monotonic() - sent[0]:.3f} s after SIGINT")
again = time.monotonic()
rows = korvella.batch(table[:20], 1000)
print(f"afterwards: a batch of {len(rows)} flights in {time.monotonic() - again:.3f} s")
