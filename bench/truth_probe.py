#!/usr/bin/python3
"""The true values of the expressions that once read "n.d.", and of the towers x^x^…^x that ran
for minutes, for docs/performance.md: each one's value (or why there is none), its time, and the
time against its budget. A probe, not a test: a loaded machine stretches the times.

    PYTHONPATH=build/release/python/site /usr/bin/python3 bench/truth_probe.py
"""

import time

import mpmath

import integrale

mpmath.mp.dps = 40

# expression, a, b, the closed form in mpmath
WIDER = [
    ("sin(x)", 0, 50, lambda: 1 - mpmath.cos(50)),
    ("1/(1+x^2)", -100, 100, lambda: 2 * mpmath.atan(100)),
    ("cos(x)^2", 0, 1000, lambda: 500 + mpmath.sin(2000) / 4),
    ("abs(x)", -1, 2, lambda: mpmath.mpf(5) / 2),
    ("abs(x)", -1, 1, lambda: mpmath.mpf(1)),
]
TOWER_LEVELS = [100, 200, 2047]
BUDGET = 5.0


def ulps(value, want):
    """|value − want| in units of the last bit of the 64-bit significand of want."""
    _, exponent = mpmath.frexp(want)
    numerator, denominator = value.as_integer_ratio()  # exact: a power of 2 below
    return float(abs(mpmath.mpf(numerator) / denominator - want) / mpmath.ldexp(1, exponent - 64))


def timed(call):
    start = time.perf_counter()
    answer = call()
    return answer, time.perf_counter() - start


def main():
    print("\n## True values: the integrals that read \"n.d.\", and the budget\n")
    print(f"`integrale.exact_result` with the default budget of {BUDGET:g} s, one call each.\n")
    print("| Integrand on [a, b] | Kind | Reason | Distance from the closed form | Time |")
    print("|---|---|---|---|---|")
    for text, a, b, want in WIDER:
        answer, seconds = timed(lambda: integrale.exact_result(text, a, b))
        off = f"{ulps(answer.value, want()):.2f} ulp" if answer.kind == "value" else "—"
        print(f"| `{text}` on [{a}, {b}] | {answer.kind} | {answer.reason or '—'} | {off} | "
              f"{seconds:.3f} s |")
    print("\n| Tower | Kind | Reason | Time | Over the budget |")
    print("|---|---|---|---|---|")
    for levels in TOWER_LEVELS:
        text = "x" + "^x" * levels
        answer, seconds = timed(lambda: integrale.exact_result(text, 0.5, 1,
                                                               exact_budget=BUDGET))
        print(f"| x^x^…^x, {levels} levels, on [0.5, 1] | {answer.kind} | "
              f"{answer.reason or '—'} | {seconds:.2f} s | {seconds - BUDGET:+.2f} s |")


if __name__ == "__main__":
    main()
