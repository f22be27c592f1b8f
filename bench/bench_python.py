#!/usr/bin/env python3
"""The figures the Python module is held to, as ratios within one run:
  1. korvella.fly of a whole flight (32,767 s) into arrays against the C++ flight loop alone
     (bench_model's BM_FlyFlightLoop: the loop keeping each second's sample), aim at most 1.5;
  2. korvella.batch of N whole flights (default 10,000) against `flightlog --batch --summary`
     on the same lines with the same threads, as throughput, aim at least 0.9.
Run by hand, never by ctest, from the source folder after building:
  PYTHONPATH=build/python python3 bench/bench_python.py [--build build] [--flights N] [-j T]
"""
import argparse
import json
import os
import pathlib
import statistics
import subprocess
import tempfile
import time

import numpy as np

import korvella


def median_seconds(call, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--flights", type=int, default=10_000)
    parser.add_argument("-j", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    build = pathlib.Path(args.build)

    bench = subprocess.run(
        [build / "bin" / "bench_model", "--benchmark_filter=BM_FlyFlightLoop$",
         "--benchmark_format=json", "--benchmark_repetitions=5",
         "--benchmark_report_aggregates_only=true"],
        capture_output=True, text=True, check=True)
    runs = json.loads(bench.stdout)["benchmarks"]
    loop = next(r for r in runs if r.get("aggregate_name") == "median")["real_time"] / 1e3
    korvella.fly(korvella.LAST_SECOND)
    fly = median_seconds(lambda: korvella.fly(korvella.LAST_SECOND), 15)
    print(f"whole flight: C++ loop {loop * 1e3:.2f} ms, korvella.fly {fly * 1e3:.2f} ms, "
          f"ratio {fly / loop:.2f} (aim at most 1.5)")

    # The horizontal speed varied, so that no two lines are alike.
    table = np.tile([0.025, 0.00138, 20, 7, 0.25, 2.0], (args.flights, 1))
    table[:, 5] = 1 + np.arange(1, args.flights + 1) / 1000
    lines = "".join(f"{korvella.LAST_SECOND}," + ",".join(map(repr, row)) + "\n"
                    for row in table.tolist())
    with tempfile.TemporaryFile() as stdin:
        stdin.write(lines.encode())
        stdin.seek(0)
        start = time.perf_counter()
        subprocess.run([build / "bin" / "flightlog", "--batch", "--summary", "-j", str(args.j)],
                       stdin=stdin, stdout=subprocess.DEVNULL, check=True)
        cli = time.perf_counter() - start
    start = time.perf_counter()
    korvella.batch(table, korvella.LAST_SECOND, threads=args.j)
    module = time.perf_counter() - start
    print(f"{args.flights} whole flights, {args.j} threads: flightlog {cli:.2f} s, "
          f"korvella.batch {module:.2f} s, throughput ratio {cli / module:.2f} (aim at least 0.9)")


if __name__ == "__main__":
    main()
