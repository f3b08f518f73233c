#!/usr/bin/python3
"""The figures of integrale.quad on the published test integrals (bench/quad_cases.py), for
docs/performance.md: its distance from the integral against its own estimate and against
1e-18; against scipy.integrate.quad in float64 on the same integrands, the ratio of the
distances and of the times; against mpmath.quad at 20 digits, the ratio of the times. Every
time is measured in the same run as its baseline.

    PYTHONPATH=build/release/python/site /usr/bin/python3 bench/quad_bench.py [REPETITIONS]
"""

import os
import statistics
import sys
import time
import warnings

import mpmath
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quad_cases  # noqa: E402  (beside this script)

import integrale  # noqa: E402

if not hasattr(integrale, "quad"):
    sys.exit(f"quad_bench: the integrale module at {os.path.dirname(integrale.__file__)} has no "
             "quad: build a branch that has integrale.quad and run with PYTHONPATH at its "
             "build/release/python/site")

EPSREL = 1e-18
# QUADPACK's tightest relative tolerance with no absolute one: it refuses less than 50 ulps
# of float64 (ier = 6). With SciPy's default epsabs of 1.5e-8 it would stop eight digits short,
# and the distances would measure the tolerance, not the method.
SCIPY_EPSREL = 50 * np.finfo(np.float64).eps
LIMIT = 200
MPMATH_DIGITS = 20
BATCH_SECONDS = 0.02  # a timed batch of calls lasts about this long, so fast calls are measurable

# Where 1e-18 is out of reach of the integrand as written, evaluated in 80 bits at nodes strictly
# inside the interval. At a pole on a limit, the mass beyond the last node: QUADPACK's
# extrapolation infers such a mass, but only to a few hundred ulps of its format.
OUT_OF_REACH = {
    "BJL 7": "1/√(1 − x) at x = 1: the mass beyond the last node below 1, 1 − 2⁻⁶⁴, is ~3e-10",
    "BJL 10": "1/√(π/2 − x) at π/2: the mass beyond the last node below π/2 is ~6e-10",
    "BJL 15": "not absolutely integrable: needs the zeros of sin, which no rule here uses",
    "K 12": "exp(x) - 1 is 0 for x below 2⁻⁶⁴: the integrand as written divides by it",
    # Not the rule's: sin's argument reaches 100π, whose rounding (~1.4e-17 a node) is noise of
    # ~1e-17 of a value 50 times smaller than the integral of |f|.
    "K 13": "the value is 1/50 of ∫|f|, and the rounding of sin's argument up to 100π is a noise "
            "of ~1e-17 of it",
}


def longdouble_limit(text):
    value = quad_cases.limit(text)
    return np.longdouble(mpmath.nstr(value, 30)) if mpmath.isfinite(value) else \
        np.longdouble(float(value))


def exact_of_longdouble(value):
    """A numpy.longdouble as mpmath's exact binary number."""
    if value == 0 or not np.isfinite(value):
        return mpmath.mpf(float(value))
    mantissa, exponent = np.frexp(value)
    return mpmath.mpf(int(np.ldexp(mantissa, 64))) * mpmath.mpf(2) ** (int(exponent) - 64)


def timed(run, repetitions):
    """Seconds a call, best over the repetitions of a batch of calls, the least disturbed by the
    rest of the machine; and the last call's result."""
    start = time.perf_counter()
    result = run()
    once = time.perf_counter() - start
    calls = max(1, min(10_000, int(BATCH_SECONDS / max(once, 1e-7))))
    best = once
    for _ in range(repetitions):
        start = time.perf_counter()
        for _ in range(calls):
            result = run()
        best = min(best, (time.perf_counter() - start) / calls)
    return best, result


class Row:
    """One case's figures."""

    def __init__(self, case):
        self.case = case


def run_integrale(row, a, b, true, repetitions):
    case = row.case

    def call():
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # IntegrationWarning: `reached` says it
            return integrale.quad(case.text, a, b, epsabs=0, epsrel=EPSREL, limit=LIMIT,
                                  workers=1)
    try:
        row.time, q = timed(call, repetitions)
    except integrale.Error as error:
        row.failure = f"{type(error).__name__}: {error}"
        row.time = None
        return
    row.failure = None
    row.value, row.estimate = q.value, q.error
    row.evaluations, row.method, row.reached = q.evaluations, q.method, q.reached
    off = abs(exact_of_longdouble(np.longdouble(q.value)) - true)
    half_ulp = mpmath.mpf(float(np.spacing(abs(np.longdouble(q.value))))) / 2
    row.half_ulp = half_ulp
    row.off = off
    row.relative = off / abs(true)
    # The value's own rounding is beyond any estimate of the method.
    row.within = off <= exact_of_longdouble(np.longdouble(q.error)) + half_ulp
    row.counted_off = off if off > 0 else half_ulp


# QUADPACK's ier by the words of SciPy's message.
SCIPY_MESSAGES = {1: "maximum number of subdivisions", 2: "roundoff error is detected",
                  3: "extremely bad integrand behavior", 4: "does not converge",
                  5: "probably divergent", 6: "input is invalid"}


def run_scipy(row, true, repetitions):
    from scipy import integrate
    case = row.case
    a, b = float(quad_cases.limit(case.a)), float(quad_cases.limit(case.b))

    def call(f):
        with warnings.catch_warnings(), np.errstate(all="ignore"):
            warnings.simplefilter("ignore")
            return integrate.quad(f, a, b, epsabs=0, epsrel=SCIPY_EPSREL, limit=LIMIT,
                                  full_output=1)
    # The lambda a SciPy user writes, on math's functions; on NumPy's scalars where math raises
    # on a value that float64 rounds to inf and the integrand survives (1/cosh(600)^6 is 0).
    row.scipy_names = "math"
    f = quad_cases.function_of(case.text, quad_cases.MATH_NAMES)
    try:
        try:
            call(f)
        except OverflowError:
            row.scipy_names = "NumPy"
            f = quad_cases.function_of(case.text, quad_cases.numpy_names())
        row.scipy_time, out = timed(lambda: call(f), repetitions)
    except (ValueError, ZeroDivisionError, OverflowError) as error:
        row.scipy_failure, row.scipy_time = f"{type(error).__name__}: {error}", None
        return
    value, row.scipy_estimate, info = out[0], out[1], out[2]
    # A fourth item is the message of ier > 0. ier 2, the roundoff, is float64's own limit,
    # which the ratio of the distances is about; every other stops short of it.
    row.scipy_ier = 0 if len(out) == 3 else next(
        (ier for ier, words in SCIPY_MESSAGES.items() if words in out[3]), -1)
    row.scipy_ok = row.scipy_ier in (0, 2)
    row.scipy_failure = None
    row.scipy_evaluations = info["neval"]
    row.scipy_off = abs(mpmath.mpf(value) - true)
    half_ulp = mpmath.mpf(float(np.spacing(abs(np.float64(value))))) / 2
    row.scipy_half_ulp = half_ulp
    row.scipy_counted_off = row.scipy_off if row.scipy_off > 0 else half_ulp


def run_mpmath(row, true, repetitions):
    case = row.case
    with mpmath.workdps(MPMATH_DIGITS):
        f = quad_cases.mpmath_function(case.text)
        a, b = quad_cases.limit(case.a), quad_cases.limit(case.b)
        row.mpmath_time, value = timed(lambda: mpmath.quad(f, [a, b]), repetitions)
    row.mpmath_relative = abs(value - true) / abs(true)


def figure(x, digits=2):
    return "—" if x is None else f"{float(x):.{digits}e}"


def main(repetitions):
    mpmath.mp.dps = 50
    rows = []
    for case in quad_cases.CASES:
        row = Row(case)
        true = mpmath.mpf(case.exact)
        run_integrale(row, longdouble_limit(case.a), longdouble_limit(case.b), true,
                      repetitions)
        run_scipy(row, true, repetitions)
        run_mpmath(row, true, max(1, min(repetitions, 3)))
        rows.append(row)

    print()
    print("## Adaptive quadrature: the test integrals of Bailey, Jeyabalan and Li and of Kahaner\n")
    print(f"`integrale.quad(text, a, b, epsabs=0, epsrel={EPSREL:g}, limit={LIMIT}, workers=1)` "
          f"against `scipy.integrate.quad` on a float64 lambda of the same text "
          f"(epsabs=0, epsrel={SCIPY_EPSREL:.3g}, QUADPACK's tightest, limit={LIMIT}) and "
          f"`mpmath.quad` at mp.dps = {MPMATH_DIGITS}; one core each; times are the best of "
          f"{repetitions} batches. Load average {os.getloadavg()[0]:.2f} on "
          f"{os.cpu_count()} cores when the table was taken.\n")
    print("| Case | Integrand on [a, b] | Relative distance | Estimate | Within it | ≤ 1e-18 "
          "| Evaluations, method | SciPy's relative distance | SciPy's over ours "
          "| Time | SciPy's time | Ratio | mpmath's time | mpmath's over ours |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for row in rows:
        case = row.case
        true = abs(mpmath.mpf(case.exact))
        if row.failure:
            ours = f"**{row.failure[:50]}** | — | **no** | **no** | —"
        else:
            ours = (f"{figure(row.relative)} | {figure(row.estimate)} | "
                    f"{'yes' if row.within else '**no**'} | "
                    f"{'yes' if row.relative <= EPSREL else '**no**'} | "
                    f"{row.evaluations}, {row.method}{'' if row.reached else ', not reached'}")
        if row.scipy_time is None:
            theirs, ratio = f"**{row.scipy_failure}**", "—"
        else:
            theirs = figure(row.scipy_off / true) + \
                (f" (ier {row.scipy_ier})" if row.scipy_ier else "") + \
                (" (NumPy)" if row.scipy_names == "NumPy" else "")
            ratio = "—" if row.failure else f"{float(row.scipy_counted_off / row.counted_off):.3g}"
        time_ratio = "—" if row.time is None or row.scipy_time is None else \
            f"{row.time / row.scipy_time:.2f}"
        mp_ratio = "—" if row.time is None else f"{row.mpmath_time / row.time:.3g}"
        print(f"| {case.name} | `{case.text}` on [{case.a}, {case.b}] | {ours} | {theirs} "
              f"| {ratio} | {figure(row.time, 3) if row.time else '—'} s "
              f"| {figure(row.scipy_time, 3) if row.scipy_time else '—'} s | {time_ratio} "
              f"| {figure(row.mpmath_time, 3)} s | {mp_ratio} |")

    answered = [r for r in rows if not r.failure]
    outside = [r.case.name for r in rows if r.failure or not r.within]
    reachable = [r for r in rows if r.case.name not in OUT_OF_REACH]
    missed = [r.case.name for r in reachable if r.failure or r.relative > EPSREL]
    both = [r for r in answered if r.reached and r.scipy_time is not None and r.scipy_ok]
    accuracy = [float(r.scipy_counted_off / r.counted_off) for r in both]
    below = [r.case.name for r, x in zip(both, accuracy) if x < 100]
    # A distance below half an ulp is the luck of the true value's place among its format's
    # numbers, not the method's: each floored there.
    floored = [float(max(r.scipy_off, r.scipy_half_ulp) / max(r.off, r.half_ulp)) for r in both]
    floored_below = [r.case.name for r, x in zip(both, floored) if x < 100]
    against_scipy = [r.time / r.scipy_time for r in answered if r.scipy_time is not None]
    against_mpmath = [r.mpmath_time / r.time for r in answered]

    def listed(names):
        return ", ".join(names) if names else "none"

    print()
    print("| Figure | Measured | Goal | Met |")
    print("|---|---|---|---|")
    print(f"| Within its own estimate (and half an ulp of the value) | {len(rows) - len(outside)} "
          f"of {len(rows)}; not: {listed(outside)} | all | "
          f"{'yes' if not outside else '**no**'} |")
    print(f"| Relative distance ≤ {EPSREL:g} where 80 bits can reach it | "
          f"{len(reachable) - len(missed)} of {len(reachable)}; not: {listed(missed)} | all | "
          f"{'yes' if not missed else '**no**'} |")
    if accuracy:
        print(f"| SciPy's distance over ours, median where ours reaches its tolerance and "
              f"SciPy's ier is 0 or 2 (roundoff) "
              f"({len(both)} cases; least {min(accuracy):.3g}) | {statistics.median(accuracy):.3g}"
              f" ×; under 100: {listed(below)} | ≥ 100 × each | "
              f"{'yes' if not below else '**no**'} |")
        print(f"| The same, each distance at least half an ulp of its format, median "
              f"(least {min(floored):.3g}) | {statistics.median(floored):.3g} ×; under 100: "
              f"{listed(floored_below)} | ≥ 100 × each | "
              f"{'yes' if not floored_below else '**no**'} |")
    if against_scipy:
        median = statistics.median(against_scipy)
        print(f"| Time of integrale.quad over scipy.integrate.quad's, median of "
              f"{len(against_scipy)} cases (median times "
              f"{statistics.median(r.time for r in answered) * 1e6:.0f} µs and "
              f"{statistics.median(r.scipy_time for r in answered if r.scipy_time) * 1e6:.0f} µs)"
              f" | {median:.2f} × | ≤ 3 × | "
              f"{'yes' if median <= 3 else '**no**'} |")
    if against_mpmath:
        median = statistics.median(against_mpmath)
        print(f"| Time of mpmath.quad at {MPMATH_DIGITS} digits over integrale.quad's, median of "
              f"{len(against_mpmath)} cases (median time "
              f"{statistics.median(r.mpmath_time for r in answered) * 1e6:.0f} µs) "
              f"| {median:.1f} × faster | ≥ 20 × | "
              f"{'yes' if median >= 20 else '**no**'} |")
    print()
    print("Out of reach in 80 bits, so left out of the 1e-18 row: " + "; ".join(
        f"{name}, {why}" for name, why in OUT_OF_REACH.items()) + ".")
    shared_evaluations(repetitions)
    return 0


# Integrands whose evaluations are costly enough that the cores share those of one integral.
COSTLY = [
    ("sin(x) + sin(2x) + … + sin(60x) on [0, 1]",
     "(" + "+".join(f"sin({k}*x)" for k in range(1, 61)) + ")", 0, 1),
    ("x^x^…^x, 100 levels, on [0.1, 1]", "x" + "^x" * 100, 0.1, 1),
]


def shared_evaluations(repetitions):
    """One costly integral on one thread and on every core of the process: the same bits."""
    cores = len(os.sched_getaffinity(0))
    print(f"\n| One integral, costly integrand | Evaluations | One thread | {cores} cores | "
          "Ratio | Same bits |")
    print("|---|---|---|---|---|---|")
    for name, text, a, b in COSTLY:
        compiled = integrale.Integrand(text)
        answers, times = {}, {}
        for workers in (1, -1):
            times[workers], answers[workers] = timed(
                lambda: integrale.quad(compiled, a, b, workers=workers), repetitions)
        same = answers[1].value.tobytes() == answers[-1].value.tobytes()
        print(f"| {name} | {answers[1].evaluations} | {times[1] * 1e3:.2f} ms | "
              f"{times[-1] * 1e3:.2f} ms | {times[1] / times[-1]:.2f} × | "
              f"{'yes' if same else '**no**'} |")


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]) if len(sys.argv) > 1 else 3))
