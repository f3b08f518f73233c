"""The published test integrals of adaptive quadrature, as data for bench/quad_bench.py.

Each case is (name, expression text in integrale's language, a, b, exact value as a decimal
text). The limits are texts too, so that π/2 stays exact until each format rounds it: a decimal,
"pi/2", "pi", "inf" or "-inf". The exact values are closed forms evaluated by mpmath at 50
digits (given beside each case), cut to 40; where no closed form is known, mpmath's own
quadrature at 60 digits, agreeing to 50 by two methods. `python3 bench/quad_cases.py` checks
every value against mpmath's quadrature at 45 digits.

- Bailey, Jeyabalan and Li, "A comparison of three high-precision quadrature schemes",
  Experimental Mathematics 14 (2005): the fifteen, 1-10 finite with end-point singularities
  from 5 on, 11-15 on [0, ∞).
- Kahaner, "Comparison of numerical quadrature formulas", in Mathematical Software (1971): the
  21, all on finite intervals, in the numbering of Gander and Gautschi, "Adaptive quadrature -
  revisited" (2000). Dropped: 2, the step 1 for x > 0.3 else 0 on [0, 1]: the language has no
  comparison, and a quotient of abs(x - 0.3) would be a rearrangement that divides 0 by 0 at a
  node.
"""

from __future__ import annotations

import math
import re
import sys
from typing import Callable, NamedTuple


class Case(NamedTuple):
    name: str
    text: str  # the integrand in integrale's expression language
    a: str
    b: str
    exact: str


BAILEY = [
    Case("BJL 1", "x*ln(1+x)", "0", "1", "0.25"),  # 1/4
    Case("BJL 2", "x^2*atan(x)", "0", "1",
         "0.2106572512258069881080923021829880016957"),  # (π − 2 + 2 ln 2)/12
    Case("BJL 3", "exp(x)*cos(x)", "0", "pi/2",
         "1.905238690482675827736517833351916563195"),  # (e^(π/2) − 1)/2
    Case("BJL 4", "atan(sqrt(2+x^2))/((1+x^2)*sqrt(2+x^2))", "0", "1",
         "0.5140418958900707613976297395768828716309"),  # 5π²/96
    Case("BJL 5", "sqrt(x)*ln(x)", "0", "1",
         "-0.4444444444444444444444444444444444444444"),  # −4/9
    Case("BJL 6", "sqrt(1-x^2)", "0", "1",
         "0.7853981633974483096156608458198757210493"),  # π/4
    Case("BJL 7", "sqrt(x)/sqrt(1-x^2)", "0", "1",
         "1.198140234735592207439922492280323878227"),  # 2√π Γ(3/4)/Γ(1/4)
    Case("BJL 8", "ln(x)^2", "0", "1", "2"),
    Case("BJL 9", "ln(cos(x))", "0", "pi/2",
         "-1.088793045151801065250344449118806973669"),  # −π ln(2)/2
    Case("BJL 10", "sqrt(tan(x))", "0", "pi/2",
         "2.221441469079183123507940495030346849307"),  # π√2/2
    Case("BJL 11", "1/(1+x^2)", "0", "inf",
         "1.570796326794896619231321691639751442099"),  # π/2
    Case("BJL 12", "exp(-x)/sqrt(x)", "0", "inf",
         "1.772453850905516027298167483341145182798"),  # √π
    Case("BJL 13", "exp(-x^2/2)", "0", "inf",
         "1.253314137315500251207882642405522626503"),  # √(π/2)
    Case("BJL 14", "exp(-x)*cos(x)", "0", "inf", "0.5"),  # 1/2
    # Oscillatory and not absolutely integrable: no method of the bench is made for it.
    Case("BJL 15", "sin(x)/x", "0", "inf",
         "1.570796326794896619231321691639751442099"),  # π/2
]

KAHANER = [
    Case("K 1", "exp(x)", "0", "1", "1.718281828459045235360287471352662497757"),  # e − 1
    Case("K 3", "sqrt(x)", "0", "1", "0.6666666666666666666666666666666666666667"),  # 2/3
    Case("K 4", "23/25*cosh(x)-cos(x)", "-1", "1",
         "0.4794282266888016673585779618353075006414"),  # 46/25 sinh 1 − 2 sin 1
    Case("K 5", "1/(x^4+x^2+0.9)", "-1", "1",
         "1.582232963729672933117468949026169067924"),  # mpmath's quadrature
    Case("K 6", "x^1.5", "0", "1", "0.4"),  # 2/5
    Case("K 7", "1/sqrt(x)", "0", "1", "2"),
    Case("K 8", "1/(1+x^4)", "0", "1",
         "0.8669729873399110375739951638828707136522"),  # (π + 2 ln(1 + √2))/(4√2)
    Case("K 9", "2/(2+sin(10*pi*x))", "0", "1",
         "1.154700538379251529018297561003914911295"),  # 2/√3
    Case("K 10", "1/(1+x)", "0", "1", "0.6931471805599453094172321214581765680755"),  # ln 2
    Case("K 11", "1/(1+exp(x))", "0", "1",
         "0.3798854930417224753682366264903209261602"),  # 1 + ln 2 − ln(1 + e)
    # Written as the integrand is: near 0, exp(x) - 1 cancels and is 0 below the rounding of 1.
    Case("K 12", "x/(exp(x)-1)", "0", "1",
         "0.7775046341122482764175865454257105071925"),  # ln(1 − 1/e) + π²/6 − Li₂(1/e)
    Case("K 13", "sin(100*pi*x)/(pi*x)", "0.1", "1",
         "0.009098637539166842915557830641141434835684"),  # (Si(100π) − Si(10π))/π
    Case("K 14", "sqrt(50)*exp(-50*pi*x^2)", "0", "10", "0.5"),  # erf(10√(50π))/2, 1/2 − 1e-6800
    Case("K 15", "25*exp(-25*x)", "0", "10", "1"),  # 1 − e^−250, 1 − 3e-109
    Case("K 16", "50/(pi*(2500*x^2+1))", "0", "10",
         "0.4993633810764567446362485183117640508837"),  # atan(500)/π
    Case("K 17", "50*(sin(50*pi*x)/(50*pi*x))^2", "0.01", "1",
         "0.1121393037416374102707298171630594596298"),  # (Si(100π) − Si(π) + 2/π)/π
    Case("K 18", "cos(cos(x)+3*sin(x)+2*cos(2*x)+3*sin(2*x)+3*cos(3*x))", "0", "pi",
         "0.8386763426944296145425546995858561923877"),  # mpmath's quadrature
    Case("K 19", "ln(x)", "0", "1", "-1"),
    Case("K 20", "1/(x^2+1.005)", "-1", "1",
         "1.564396444069049773091493015808472813088"),  # 2 atan(1/√1.005)/√1.005
    # sech written as 1/cosh: the language has no sech. The exact value: with T = tanh,
    # (T(8) + T(2))/10 + [T − T³/3]/100 over [−40, 60] + [T − 2T³/3 + T⁵/5]/1000 over [−600, 400].
    Case("K 21", "1/cosh(10*(x-0.2))^2+1/cosh(100*(x-0.4))^4+1/cosh(1000*(x-0.6))^6", "0", "1",
         "0.2108027355005492773756432557057291543609"),
]

CASES = BAILEY + KAHANER

# Where mpmath's quadrature needs the interval cut between the limits to resolve a case: at
# peaks and at the oscillations' zeros.
REFERENCE_POINTS = {
    "K 9": [f"{k / 10}" for k in range(1, 10)],
    "K 13": [f"{k / 100}" for k in range(11, 100)],
    "K 14": ["0.05", "0.2", "1"],
    "K 16": ["0.001", "0.01", "0.1", "1"],
    "K 17": [f"{k / 50}" for k in range(1, 50)],
    "K 21": ["0.2", "0.4", "0.6"],
}

_FUNCTIONS = ("sqrt", "sin", "cos", "tan", "asin", "acos", "atan", "sinh", "cosh", "tanh", "exp",
              "ln", "log10", "abs")
_TOKEN = re.compile(r"\s*(?:([A-Za-z_][A-Za-z_0-9]*)|(\d+\.?\d*|\.\d+)|(\*\*|\^|[-+*/()]))")


def python_source(text: str, literal: str | None = None) -> str:
    """The expression as Python source: ^ as **, which binds as integrale's does (right to
    left, above the unary sign); each number wrapped as literal("...") when given, so that
    mpmath reads 0.3 as three tenths, not as the float nearest it."""
    out, position = [], 0
    while position < len(text.rstrip()):
        match = _TOKEN.match(text, position)
        if not match or match.end() == position:
            raise ValueError(f"{text!r}: nothing to read at {position}")
        name, number, operator = match.groups()
        if name is not None:
            if name not in _FUNCTIONS + ("x", "pi", "e"):
                raise ValueError(f"{text!r}: {name} is none of the language's names")
            out.append(name)
        elif number is not None:
            out.append(f'{literal}("{number}")' if literal else number)
        else:
            out.append("**" if operator == "^" else operator)
        position = match.end()
    return " ".join(out)


def function_of(text: str, names: dict, literal: Callable | None = None) -> Callable:
    """A Python lambda of the expression over the given functions and constants."""
    scope = dict(names)
    if literal is not None:
        scope["_literal"] = literal
    return eval("lambda x: " + python_source(text, "_literal" if literal else None), scope)


MATH_NAMES = {"sqrt": math.sqrt, "sin": math.sin, "cos": math.cos, "tan": math.tan,
              "asin": math.asin, "acos": math.acos, "atan": math.atan, "sinh": math.sinh,
              "cosh": math.cosh, "tanh": math.tanh, "exp": math.exp, "ln": math.log,
              "log10": math.log10, "abs": abs, "pi": math.pi, "e": math.e}


def numpy_names():
    import numpy as np
    return {"sqrt": np.sqrt, "sin": np.sin, "cos": np.cos, "tan": np.tan, "asin": np.arcsin,
            "acos": np.arccos, "atan": np.arctan, "sinh": np.sinh, "cosh": np.cosh,
            "tanh": np.tanh, "exp": np.exp, "ln": np.log, "log10": np.log10, "abs": np.abs,
            "pi": np.pi, "e": np.e}


def mpmath_names():
    import mpmath
    names = {name: getattr(mpmath, name) for name in _FUNCTIONS if name not in ("ln", "abs")}
    names.update({"ln": mpmath.log, "abs": mpmath.fabs, "pi": mpmath.pi, "e": mpmath.e})
    return names


def mpmath_function(text: str) -> Callable:
    import mpmath
    return function_of(text, mpmath_names(), mpmath.mpf)


def limit(text: str):
    """A limit's exact value, at mpmath's working precision."""
    import mpmath
    return {"inf": mpmath.inf, "-inf": -mpmath.inf, "pi": +mpmath.pi,
            "pi/2": mpmath.pi / 2}.get(text) or mpmath.mpf(text)


def reference(case: Case, dps: int):
    """mpmath's quadrature of the case to about dps digits, cut where REFERENCE_POINTS says.
    It works at twice the digits: its nodes next to a limit are the limit plus a rounded
    difference, whose rounding a singularity there such as 1/√x magnifies."""
    import mpmath
    with mpmath.workdps(2 * dps):
        f = mpmath_function(case.text)
        a, b = limit(case.a), limit(case.b)
        if case.name == "BJL 15":  # by the zeros of sin, with extrapolation
            return mpmath.quadosc(f, [a, b], zeros=lambda n: mpmath.pi * n)
        inner = [mpmath.mpf(p) for p in REFERENCE_POINTS.get(case.name, [])]
        return mpmath.quad(f, [a, *inner, b], maxdegree=10)


def main() -> int:
    """Each exact value against mpmath's quadrature at 45 digits."""
    import mpmath
    faults = 0
    for case in CASES:
        got = reference(case, 45)
        with mpmath.workdps(45):
            off = abs(got - mpmath.mpf(case.exact)) / abs(mpmath.mpf(case.exact))
        ok = off < mpmath.mpf("1e-35")
        faults += not ok
        print(f"{case.name:7} {mpmath.nstr(off, 3):>10} {'ok' if ok else 'WRONG'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
