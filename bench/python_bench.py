#!/usr/bin/python3
"""The Python module's figures for docs/performance.md, each a ratio against a baseline measured
in the same run: integrale.rules over a NumPy array of small cases against a plain loop of the
same rules on one thread in C++; integrale.batch on a DataFrame of texts against
integrale-cli --batch on the same lines; integrale.dask.batch on a LocalCluster of two worker
processes against integrale.batch in one process; and the distance of integrale.simpson from the
integral against scipy.integrate.simpson's on float64 samples.

    PYTHONPATH=build/release/python/site /usr/bin/python3 bench/python_bench.py \
        build/release/tools/integrale-cli build/release/bench/integrale_rule_cases_loop [REPETITIONS]
"""

import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

import integrale
import integrale.dask

RULE_CASES = 100_000
BATCH_CASES = 100_000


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


def rules_against_loop(loop, repetitions):
    """integrale.rules and the plain loop of the same rules on one thread, on the same cases."""
    choice, a, b, n, exponent = rule_cases()
    with tempfile.NamedTemporaryFile(suffix=".cases") as file:
        file.write(np.uint64(RULE_CASES).tobytes())
        for values, dtype in ((choice, np.int32), (exponent, np.int32), (a, np.longdouble),
                              (b, np.longdouble), (n, np.int32)):
            file.write(np.ascontiguousarray(values, dtype=dtype).tobytes())
        file.flush()
        done = subprocess.run([loop, file.name, str(repetitions)], capture_output=True,
                              text=True, check=True)
    module = best_of(repetitions, lambda: integrale.rules(choice, a, b, n, exponent))
    return module, float(done.stdout)


def batch_cases():
    choice, a, b, n, exponent = rule_cases()
    return pd.DataFrame({"choice": choice[:BATCH_CASES].astype(str),
                         "exponent": exponent[:BATCH_CASES].astype(str),
                         "a": [f"{x:.6f}" for x in a[:BATCH_CASES]],
                         "b": [f"{x:.6f}" for x in b[:BATCH_CASES]],
                         "n": (n[:BATCH_CASES] * 40).astype(str)})


def batch_against_cli(cli, repetitions):
    """integrale.batch on a DataFrame of texts and integrale-cli --batch on the same lines."""
    cases = batch_cases()
    lines = "".join(f"{c}\t{e}\t{x}\t{y}\t{k}\n" for c, e, x, y, k in zip(
        cases["choice"], cases["exponent"], cases["a"], cases["b"], cases["n"])).encode()
    module = best_of(repetitions, lambda: integrale.batch(cases))
    tool = best_of(repetitions, lambda: subprocess.run([cli, "--batch"], input=lines,
                                                        stdout=subprocess.DEVNULL, check=True))
    return module, tool


def dask_against_batch(repetitions):
    import dask.dataframe as dd
    import distributed

    cases = batch_cases()
    # One thread in the process, as each worker process of the cluster has: the figure is what
    # the second process adds, not what the pool's second thread adds.
    alone = best_of(repetitions, lambda: integrale.batch(cases, workers=1))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        frame = dd.from_pandas(cases, npartitions=40)
        client.compute(integrale.dask.batch(frame.head(10, compute=False))).result()
        distributed_time = best_of(repetitions, lambda: client.compute(
            integrale.dask.batch(frame)).result(timeout=600))
    return alone, distributed_time


# Integrals of the SciPy comparison, with float64 functions of the same integrands for SciPy.
SCIPY_CASES = [
    ("exp(-x^2)", lambda x: np.exp(-x * x), -1, 1),
    ("1/(1+25*x^2)", lambda x: 1 / (1 + 25 * x * x), -1, 1),
    ("exp(x)*cos(x)", lambda x: np.exp(x) * np.cos(x), 0, 2),
]
SCIPY_STEPS = 10**6


def scipy_accuracy():
    """Rows of the distance from the integral of integrale.simpson, both ways to place the
    nodes, and of scipy.integrate.simpson on float64 samples of the same 2N + 1 nodes."""
    from scipy import integrate  # the bench's alone: SciPy is no dependency of the module
    rows = []
    for text, f, a, b in SCIPY_CASES:
        true = integrale.exact(text, a, b)
        exact = abs(integrale.simpson(text, a, b, SCIPY_STEPS) - true)
        walk = abs(integrale.simpson(text, a, b, SCIPY_STEPS, nodes="walk") - true)
        x = np.linspace(a, b, 2 * SCIPY_STEPS + 1)
        scipy = abs(np.longdouble(integrate.simpson(f(x), x=x)) - true)
        ratio = "exact" if exact == 0 else f"{float(scipy / exact):.0f} ×"
        rows.append(f"| {text} on [{a}, {b}] | {float(exact):.2e} | {float(walk):.2e} | "
                    f"{float(scipy):.2e} | {ratio} | {'yes' if exact * 100 <= scipy else '**no**'} |")
    return rows


def main(cli, loop, repetitions):
    module, plain = rules_against_loop(loop, repetitions)
    batch, tool = batch_against_cli(cli, repetitions)
    alone, on_cluster = dask_against_batch(repetitions)
    cores = len(os.sched_getaffinity(0))
    print()
    print("| Python module | Baseline | Ratio |")
    print("|---|---|---|")
    print(f"| `integrale.rules` over {RULE_CASES:,} small cases (N from 1 to 16), {cores} cores: "
          f"{module:.3f} s | the same rules on the same cases, a plain loop on one thread in "
          f"C++: {plain:.3f} s | {plain / module:.2f} × faster |")
    print(f"| `integrale.batch` on a DataFrame of {BATCH_CASES:,} cases of texts: {batch:.3f} s "
          f"| `integrale-cli --batch` on the same lines: {tool:.3f} s "
          f"| {tool / batch:.2f} × faster |")
    print(f"| `integrale.dask.batch`, {BATCH_CASES:,} cases, LocalCluster of 2 worker processes: "
          f"{on_cluster:.3f} s | `integrale.batch` in one process on one thread: {alone:.3f} s "
          f"| {alone / on_cluster:.2f} × faster |")
    print()
    print(f"## Against SciPy: S at N = {SCIPY_STEPS:,}, distance from the integral\n")
    print("| Integral | `integrale.simpson`, exact nodes | the same, the walk "
          "| `scipy.integrate.simpson`, float64 samples | SciPy's distance over ours "
          "| At least 100 × closer |")
    print("|---|---|---|---|---|---|")
    for row in scipy_accuracy():
        print(row)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 3))
