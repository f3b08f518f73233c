"""The package as tools see it: its names, its version, its types, the stub of its core, and
the exception of each error class of the core."""

import ast
import os
import pickle
import re
import warnings

import pytest

import integrale
from integrale import _core, _errors


def test_dir_shows_the_public_names_only():
    names = dir(integrale)
    assert names == sorted(integrale.__all__)
    assert not {"np", "namedtuple", "error_of", "errors", "warnings"} & set(names)
    for name in integrale.__all__:
        assert getattr(integrale, name) is not None, name
    with pytest.raises(AttributeError, match="no attribute 'np'"):
        integrale.np


def test_the_package_has_its_version_and_its_types():
    assert integrale.__version__.count(".") == 2
    folder = os.path.dirname(integrale.__file__)
    assert os.path.isfile(os.path.join(folder, "py.typed"))
    assert os.path.isfile(os.path.join(folder, "_core.pyi"))
    # Shown, documented and pickled under the package's own name.
    assert repr(integrale.ZeroDivideError("x")) == "ZeroDivideError('x')"
    assert integrale.Rules.__module__ == integrale.FailingNode.__module__ == "integrale"


def test_errors_and_answers_survive_pickling():
    error = integrale.ConvertError("'x' is not a valid integer value.", index=(2,),
                                   parameter="n")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        answers = integrale.batch([["3", "", "0", "1"]])
        again = pickle.loads(pickle.dumps(answers))
    assert list(again.trapezoid) == list(answers.trapezoid)
    copy = pickle.loads(pickle.dumps(error))
    assert type(copy) is integrale.ConvertError
    assert (copy.text, copy.index, copy.parameter, str(copy)) == (
        error.text, error.index, error.parameter, str(error))


def _stub_parameters():
    """Each function of _core.pyi: its parameters' names, and how many of them have defaults."""
    folder = os.path.dirname(integrale.__file__)
    with open(os.path.join(folder, "_core.pyi")) as stub:
        tree = ast.parse(stub.read())
    return {node.name: ([arg.arg for arg in node.args.args], len(node.args.defaults))
            for node in tree.body if isinstance(node, ast.FunctionDef)}


def _runtime_parameters(function):
    """The same of a compiled function, from the signature pybind11 writes atop its docstring:
    "name(a: type, b: type = default) -> type"."""
    signature = function.__doc__.splitlines()[0]
    inside = signature[signature.index("(") + 1:signature.rindex(") ->")]
    parameters, depth, start = [], 0, 0
    for i, character in enumerate(inside + ","):
        depth += {"[": 1, "(": 1, "]": -1, ")": -1}.get(character, 0)
        if character == "," and depth == 0:
            parameters.append(inside[start:i].strip())
            start = i + 1
    names = [re.match(r"\w+", parameter).group() for parameter in parameters if parameter]
    return names, sum(" = " in parameter for parameter in parameters)


def test_the_stub_gives_each_compiled_function_its_parameters():
    # stubtest (python.stubtest) checks the names and types of the rest: pybind11's functions
    # show it no signature.
    stubbed = _stub_parameters()
    compiled = {name for name in dir(_core)
                if callable(getattr(_core, name)) and not isinstance(getattr(_core, name), type)}
    assert set(stubbed) == compiled
    for name, parameters in stubbed.items():
        assert parameters == _runtime_parameters(getattr(_core, name)), name


def test_each_error_class_of_the_core_has_its_exception():
    assert set(_errors.EXCEPTIONS) == set(_core.ErrorClass.__members__.values())
    assert set(integrale.Error.__subclasses__()) <= set(_errors.EXCEPTIONS.values())
    # Each subclass stands for the class it names; the classes without one are Error itself.
    for error_class, exception in _errors.EXCEPTIONS.items():
        if exception is not integrale.Error:
            assert exception.window_class == error_class.name
    raised = _errors.error_of(_core.ErrorClass.EZeroDivide, "Floating point division by zero.",
                              index=(1,), parameter="n")
    assert isinstance(raised, integrale.ZeroDivideError) and isinstance(raised, ZeroDivisionError)
    assert str(raised) == "case 1, n: Floating point division by zero."
