#!/usr/bin/python3
"""The picture of docs/python.md: T, M and S of e^(-x^2) on [-1, 1] from integrale.table, beside
SciPy's trapezoid and Simpson rules on the same nodes in float64, against the true value.

    PYTHONPATH=build/default/python/site /usr/bin/python3 docs/python_convergence.py docs/python_convergence.png
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from scipy import integrate  # noqa: E402

import integrale  # noqa: E402

DOUBLINGS = 20


def scipy_errors(counts, true_value):
    """|error| of SciPy's rules in float64: trapezoid on the N + 1 nodes of T, Simpson on the
    2N + 1 nodes of S (those of T and M together)."""
    trapezoid, simpson = [], []
    for n in counts:
        x = np.linspace(-1.0, 1.0, n + 1)
        trapezoid.append(integrate.trapezoid(np.exp(-x * x), x))
        x2 = np.linspace(-1.0, 1.0, 2 * n + 1)
        simpson.append(integrate.simpson(np.exp(-x2 * x2), x=x2))
    error = lambda values: np.abs(np.array(values, dtype=np.longdouble) - true_value)
    return error(trapezoid), error(simpson)


def main(output):
    table = integrale.table(3, -1, 1, 1, DOUBLINGS)
    counts = table["n"].to_numpy()
    true_value = integrale.exact(3, -1, 1)
    scipy_trapezoid, scipy_simpson = scipy_errors(counts, true_value)
    # An error of exactly 0 has no place on a logarithmic axis: it is drawn at the floor.
    floor = np.longdouble(1e-21)
    shown = lambda e: np.maximum(np.abs(np.asarray(e, dtype=np.longdouble)), floor).astype(float)

    figure, axes = plt.subplots(figsize=(8, 5.5), dpi=100)
    for column, label, style in [("trapezoid_error", "T, integrale (80 bit)", "o-"),
                                 ("midpoint_error", "M, integrale (80 bit)", "s-"),
                                 ("simpson_error", "S, integrale (80 bit)", "^-")]:
        axes.loglog(counts, shown(table[column].to_numpy()), style, label=label, markersize=4)
    axes.loglog(counts, shown(scipy_trapezoid), "o--", label="scipy trapezoid (float64)",
                markersize=4, alpha=0.8)
    axes.loglog(counts, shown(scipy_simpson), "^--", label="scipy simpson (float64)",
                markersize=4, alpha=0.8)
    axes.axhline(float(np.finfo(np.float64).eps * true_value), color="grey", linewidth=0.8)
    axes.axhline(float(np.finfo(np.longdouble).eps * true_value), color="grey", linewidth=0.8,
                 linestyle=":")
    axes.set_xlabel("N, number of steps")
    axes.set_ylabel("|rule − true value|")
    axes.set_title("e^(−x²) on [−1, 1]: where float64 stops and the 80-bit rules go on")
    axes.grid(True, which="major", alpha=0.3)
    # Outside the plotting area, so that it hides no point.
    axes.legend(loc="upper left", bbox_to_anchor=(1.02, 1.0), fontsize="small")
    figure.tight_layout()
    figure.savefig(output, metadata={"Software": None})
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "python_convergence.png"))
