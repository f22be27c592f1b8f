#!/usr/bin/env python3
"""korvella.batch on a Dask cluster against flightlog on the same cores, as throughput:
N whole flights (32,767 s, default 10,000) through batch(executor=client) on a LocalCluster of
W worker processes of one thread each (default 2), against `flightlog --batch --summary -j W`
on the same lines; aim at least 0.8. The cluster's start is left out (a cluster is started once
and used for many spreads); its answer is checked against one thread's, byte for byte.
Run by hand, never by ctest, from the source folder after building:
  PYTHONPATH=build/python python3 bench/bench_dask.py [--build build] [--flights N] [--workers W]
"""
import argparse
import pathlib
import subprocess
import tempfile
import time

import numpy as np

import korvella
from korvella._parallel import _part_flights


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--flights", type=int, default=10_000)
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--flights-per-part", type=int, default=None)
    args = parser.parse_args()
    build = pathlib.Path(args.build)

    from dask.distributed import Client, LocalCluster

    # The horizontal speed varied, so that no two lines are alike (as bench_python.py).
    table = np.tile([0.025, 0.00138, 20, 7, 0.25, 2.0], (args.flights, 1))
    table[:, 5] = 1 + np.arange(1, args.flights + 1) / 1000
    lines = "".join(f"{korvella.LAST_SECOND}," + ",".join(map(repr, row)) + "\n"
                    for row in table.tolist())
    with tempfile.TemporaryFile() as stdin:
        stdin.write(lines.encode())
        stdin.seek(0)
        start = time.perf_counter()
        subprocess.run([build / "bin" / "flightlog", "--batch", "--summary", "-j",
                        str(args.workers)], stdin=stdin, stdout=subprocess.DEVNULL, check=True)
        cli = time.perf_counter() - start

    with tempfile.TemporaryDirectory() as scratch, \
            LocalCluster(n_workers=args.workers, threads_per_worker=1, host="127.0.0.1",
                         dashboard_address=None, local_directory=scratch,
                         silence_logs=40) as cluster, \
            Client(cluster) as client:
        client.wait_for_workers(args.workers)
        start = time.perf_counter()
        on_cluster = korvella.batch(table, korvella.LAST_SECOND, executor=client,
                                    flights_per_part=args.flights_per_part)
        dask = time.perf_counter() - start
        size = args.flights_per_part or _part_flights(
            np.full(args.flights, korvella.LAST_SECOND), client, None)
    print(f"{args.flights} whole flights, {args.workers} workers, parts of {size} flights: "
          f"flightlog -j {args.workers} {cli:.2f} s, batch(executor=client) {dask:.2f} s, "
          f"throughput ratio {cli / dask:.2f} (aim at least 0.8)")
    one = korvella.batch(table[: args.flights // 10], korvella.LAST_SECOND, threads=1)
    assert on_cluster[: args.flights // 10].tobytes() == one.tobytes(), "the cluster disagrees"


if __name__ == "__main__":
    main()
