"""The cases of the quadrature bench (bench/quad_cases.py): each exact value is the integral, by
mpmath's own quadrature at 45 digits, and each text means to integrale what its translation
means to mpmath and to SciPy's lambdas, so that the bench compares the same integrands."""

import math
import os
import sys

import mpmath
import numpy as np
import pytest

import integrale

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "bench"))
import quad_cases  # noqa: E402

NAMES = [case.name for case in quad_cases.CASES]


@pytest.mark.parametrize("case", quad_cases.CASES, ids=NAMES)
def test_exact_value_is_the_integral(case):
    got = quad_cases.reference(case, 45)
    with mpmath.workdps(45):
        want = mpmath.mpf(case.exact)
        assert abs(got - want) <= abs(want) * mpmath.mpf("1e-35"), mpmath.nstr(got, 45)


def inner_points(case):
    """Odd 64ths strictly inside the interval (at most 4 past a finite end of an infinite one):
    x − 1/2 and x + 1/2 are exact, and no sine of the cases is 0 there, where its rounding would
    be all of the value."""
    a, b = (float(quad_cases.limit(limit)) for limit in (case.a, case.b))
    low = a if math.isfinite(a) else b - 4
    high = b if math.isfinite(b) else low + 4
    points = [k / 64 for k in range(math.floor(low * 64) + 1, math.ceil(high * 64)) if k % 2]
    return points[::max(1, len(points) // 5)]


@pytest.mark.parametrize("case", quad_cases.CASES, ids=NAMES)
def test_text_means_the_same_to_integrale_mpmath_and_scipy(case):
    exact = quad_cases.mpmath_function(case.text)
    in_float = quad_cases.function_of(case.text, quad_cases.numpy_names())
    for x in inner_points(case):
        # The midpoint rule with one step of length 1 is the integrand at the step's middle.
        ours = integrale.midpoint(case.text, np.longdouble(x) - 0.5, np.longdouble(x) + 0.5, 1)
        with mpmath.workdps(30):
            want = exact(mpmath.mpf(x))
        scale = max(abs(want), mpmath.mpf("1e-300"))
        assert abs(mpmath.mpf(float(ours)) - want) <= 1e-15 * scale, (x, ours)
        # float64 loses digits to the cancellations of K 4 and K 18; a wrong reading loses all.
        with np.errstate(all="ignore"):
            assert abs(float(in_float(x)) - want) <= 1e-9 * scale, x
