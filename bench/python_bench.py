#!/usr/bin/python3
"""The Python module's figures for docs/performance.md, each a ratio against a baseline measured
in the same run: integrale.rules over a NumPy array of cases against the same cases through
integrale-cli --batch, and integrale.dask.batch on a LocalCluster of two worker processes
against integrale.batch in one process.

    PYTHONPATH=build/release/python/site /usr/bin/python3 bench/python_bench.py build/release/tools/integrale-cli [REPETITIONS]
"""

import subprocess
import sys
import time

import numpy as np
import pandas as pd

import integrale
import integrale.dask

RULE_CASES = 100_000
BATCH_CASES = 20_000


def best_of(repetitions, run):
    """The shortest of several runs, in seconds: the least disturbed by the rest of the machine."""
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def rule_cases():
    """Cases of all five choices over random intervals, N from 1 to 16: the work of a case is
    small, so that what a case costs beside its rules shows."""
    rng = np.random.default_rng(17)
    choice = rng.integers(1, 6, RULE_CASES)
    a = rng.uniform(-1.9, 0.0, RULE_CASES)
    b = rng.uniform(0.5, 1.9, RULE_CASES)
    n = rng.integers(1, 17, RULE_CASES)
    exponent = rng.integers(0, 9, RULE_CASES)
    return choice, a, b, n, exponent


def cli_lines(choice, a, b, n, exponent):
    # 17 significant digits: the tool reads back a value near each double, not its exact bits,
    # which costs it nothing more.
    return "".join(f"{c}\t{e}\t{x:.17g}\t{y:.17g}\t{k}\n"
                   for c, x, y, k, e in zip(choice, a, b, n, exponent)).encode()


def rules_against_cli(cli, repetitions):
    cases = rule_cases()
    lines = cli_lines(*cases)
    module = best_of(repetitions, lambda: integrale.rules(*cases))
    tool = best_of(repetitions, lambda: subprocess.run([cli, "--batch"], input=lines,
                                                        stdout=subprocess.DEVNULL, check=True))
    return module, tool


def batch_cases():
    choice, a, b, n, exponent = rule_cases()
    return pd.DataFrame({"choice": choice[:BATCH_CASES].astype(str),
                         "exponent": exponent[:BATCH_CASES].astype(str),
                         "a": [f"{x:.6f}" for x in a[:BATCH_CASES]],
                         "b": [f"{x:.6f}" for x in b[:BATCH_CASES]],
                         "n": (n[:BATCH_CASES] * 40).astype(str)})


def dask_against_batch(repetitions):
    import dask.dataframe as dd
    import distributed

    cases = batch_cases()
    alone = best_of(repetitions, lambda: integrale.batch(cases))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        frame = dd.from_pandas(cases, npartitions=40)
        client.compute(integrale.dask.batch(frame.head(10, compute=False))).result()
        distributed_time = best_of(repetitions, lambda: client.compute(
            integrale.dask.batch(frame)).result(timeout=600))
    return alone, distributed_time


def main(cli, repetitions):
    module, tool = rules_against_cli(cli, repetitions)
    alone, on_cluster = dask_against_batch(repetitions)
    print()
    print("| Python module | Baseline | Ratio |")
    print("|---|---|---|")
    print(f"| `integrale.rules` over a NumPy array of {RULE_CASES:,} cases: {module:.3f} s "
          f"| the same cases through `integrale-cli --batch`: {tool:.3f} s "
          f"| {tool / module:.2f} × faster |")
    print(f"| `integrale.dask.batch`, {BATCH_CASES:,} cases, LocalCluster of 2 worker processes: "
          f"{on_cluster:.3f} s | `integrale.batch` in one process: {alone:.3f} s "
          f"| {on_cluster / alone:.2f} × the time |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3))
