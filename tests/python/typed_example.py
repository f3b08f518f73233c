#!/usr/bin/python3
"""A typed script on integrale, as a user writes one: mypy checks it against the package's
annotations, and the test runs it."""

import numpy as np
import numpy.typing as npt

import integrale


def simpson_errors(steps: npt.NDArray[np.int64]) -> npt.NDArray[np.longdouble]:
    """|S - true value| of exp(-x**2) on [-1, 1] for each N."""
    values: npt.NDArray[np.longdouble] = integrale.simpson(3, -1, 1, steps)
    true_value: np.longdouble = integrale.exact(3, -1, 1)
    errors: npt.NDArray[np.longdouble] = np.abs(values - true_value)
    return errors


def for_json(steps: int) -> tuple[float, str, list[float]]:
    """S as a float and as its exact text, and a table's column as floats: what JSON takes."""
    value: float = integrale.simpson(3, -1, 1, steps, output="float")
    text: str = integrale.simpson(3, -1, 1, steps, output="text")
    floats: npt.NDArray[np.float64] = integrale.trapezoid(3, -1, 1, [steps, 2 * steps],
                                                          output="float")
    rows = integrale.table(3, -1, 1, steps, 1, output="float")
    column: list[float] = rows["simpson"].tolist()
    return value, text, floats.tolist() + column


def first_failure(a: list[float]) -> str:
    result: integrale.Rules = integrale.rules(1, a, 1, 4, errors="coerce")
    trapezoid, _, _ = result
    messages = [str(message) for message in np.asarray(result.error) if message]
    return messages[0] if messages else f"none, T = {np.asarray(trapezoid)[0]}"


def gauss_twice(steps: int) -> tuple[np.longdouble, np.longdouble]:
    """S of exp(-x**2) on [-1, 1] as an expression compiled once and as a function of nodes."""
    gauss = integrale.Integrand("exp(-x^2)")

    def values(x: npt.NDArray[np.longdouble]) -> npt.ArrayLike:
        result: npt.NDArray[np.longdouble] = np.exp(-x * x)
        return result

    compiled: np.longdouble = integrale.simpson(gauss, -1, 1, steps)
    called: np.longdouble = integrale.simpson(values, -1, 1, steps)
    at_zero: np.longdouble = gauss(0.0)
    assert at_zero == 1
    return compiled, called


def main() -> int:
    errors = simpson_errors(2 ** np.arange(1, 8))
    assert bool(np.all(errors[1:] < errors[:-1]))
    assert first_failure([0.0, -3.0]) == "Invalid floating point operation."
    texts: integrale.TextRules = integrale.text_rules("3", "-1", "1", "10")
    assert texts.simpson == "1.49364989650889"
    compiled, called = gauss_twice(64)
    assert compiled == called == integrale.simpson(3, -1, 1, 64)
    try:
        integrale.Integrand("exp(-x^2")
    except integrale.ExpressionError as error:
        assert error.position == 9
    kind, value = integrale.exact_kind(5, -1, 1, -1)
    answer: integrale.ExactKind = integrale.exact_kind(3, -1, 1)
    assert kind == "divergent" and bool(np.isnan(value)) and answer.kind == "value"
    value_text, text, _ = for_json(8)
    assert text == str(integrale.simpson(3, -1, 1, 8)) and value_text == float(text)
    node: integrale.FailingNode | None = integrale.failing_node(2, -1, 1, 2)
    assert node is not None and node.error_class == "EInvalidOp"
    try:
        integrale.trapezoid(3, 0, 1, 0, workers=1)
    except integrale.ZeroDivideError as error:
        assert error.text == "Floating point division by zero." and error.index is None
    result: integrale.Quad = integrale.quad("exp(-x^2)", -np.inf, np.inf)
    value, estimate = result
    assert result.reached and abs(value - np.sqrt(np.longdouble("3.14159265358979323846"))) <= estimate + 1e-18
    print(f"integrale {integrale.__version__}: S of exp(-x**2) for N = 128 is off by "
          f"{float(errors[-1]):.1e}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
