#!/usr/bin/python3
"""The picture of the two ways to place the nodes in docs/python.md: the error of Simpson's rule
for e^(-x^2) on [-1, 1] against N at ordinary N, with the window's walk, with the nodes placed
from their index, and SciPy's simpson on float64 samples of the same 2N + 1 nodes.

    PYTHONPATH=build/default/python/site /usr/bin/python3 docs/python_nodes.py docs/python_nodes.png
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from scipy import integrate  # noqa: E402

import integrale  # noqa: E402

COUNTS = [1000, 3000, 10**4, 3 * 10**4, 10**5, 3 * 10**5, 10**6, 3 * 10**6, 10**7]


def scipy_simpson(n):
    x = np.linspace(-1.0, 1.0, 2 * n + 1)
    return integrate.simpson(np.exp(-x * x), x=x)


def main(output):
    true_value = integrale.exact(3, -1, 1)
    counts = np.array(COUNTS)
    errors = {
        "S, the walk (80 bit)": integrale.simpson(3, -1, 1, counts, nodes="walk") - true_value,
        "S, nodes from their index (80 bit)":
            integrale.simpson(3, -1, 1, counts, nodes="exact") - true_value,
        "scipy simpson (float64)":
            np.array([scipy_simpson(n) for n in COUNTS], dtype=np.longdouble) - true_value,
    }
    # An error of exactly 0 has no place on a logarithmic axis: it is drawn at the floor.
    floor = np.longdouble(1e-21)
    figure, axes = plt.subplots(figsize=(8, 5.5), dpi=100)
    for (label, error), style in zip(errors.items(), ["o-", "s-", "^--"]):
        shown = np.maximum(np.abs(np.asarray(error, dtype=np.longdouble)), floor).astype(float)
        axes.loglog(counts, shown, style, label=label, markersize=4)
    axes.axhline(float(np.finfo(np.float64).eps * true_value), color="grey", linewidth=0.8)
    axes.axhline(float(np.finfo(np.longdouble).eps * true_value), color="grey", linewidth=0.8,
                 linestyle=":")
    axes.set_xlabel("N, number of steps")
    axes.set_ylabel("|S − true value|")
    axes.set_title("e^(−x²) on [−1, 1]: the walk drifts, nodes from their index do not")
    axes.grid(True, which="major", alpha=0.3)
    axes.legend(loc="upper left", bbox_to_anchor=(1.02, 1.0), fontsize="small")
    figure.tight_layout()
    figure.savefig(output, metadata={"Software": None})
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "python_nodes.png"))
