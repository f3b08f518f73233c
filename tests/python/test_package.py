"""The package as tools see it: its names, its version, its types, its old module."""

import importlib
import os
import pickle
import sys
import warnings

import pytest

import integrale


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


def test_the_old_errors_module_still_imports_with_a_warning():
    sys.modules.pop("integrale.errors", None)
    with pytest.warns(DeprecationWarning, match="integrale.Error"):
        old = importlib.import_module("integrale.errors")
    assert old.ZeroDivideError is integrale.ZeroDivideError
    assert old.Error is integrale.Error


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
