"""Shared helpers of the Python module's tests."""

import os
import random
import subprocess

import numpy as np
import pytest

from integrale import _core


@pytest.fixture(scope="session")
def cli():
    """The integrale-cli of the same build."""
    path = os.environ.get("INTEGRALE_CLI")
    if not path:
        pytest.fail("INTEGRALE_CLI names no program: run the tests through ctest")
    return path


def run_cli_batch(cli, rows, options=()):
    """integrale-cli --batch on rows of five texts (or of what the options ask for, such as
    --espressioni): its answer lines."""
    lines = "".join("\t".join(row) + "\n" for row in rows)
    done = subprocess.run([cli, "--batch", *options], input=lines.encode(), capture_output=True,
                          timeout=120, check=True)
    return done.stdout.decode().split("\n")[:-1]


# Texts of each field, valid and invalid, boundaries included; the generator mixes them with
# random decimal texts.
CHOICE_TEXTS = ["1", "2", "3", "4", "5", "0", "-4", "7", "", "03", "$4", " 2", "2 ", "x", "1.0"]
EXPONENT_TEXTS = ["", "0", "1", "2", "3", "-1", "-2", "-3", "17", "1000", "4000", "$A", "1E3"]
LIMIT_TEXTS = ["-1", "1", "0", "2", "-2", "2.5", "-3", "1E-10", "1E10", "1E-4940", "1E4000", "",
               "abc", "0,5", ".5", "-.25", " 1.5", "1.5 ", "1e2", "1.", "-0", "3.14159265358979"]
STEP_TEXTS = ["", "0", "1", "2", "3", "4", "10", "-3", "100", "1000", "x", "$10", "2147483647x"]


def random_decimal(rng):
    """A decimal text of up to 20 digits and an exponent, as a user might type."""
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 20)))
    point = rng.randint(0, len(digits))
    text = digits[:point] + "." + digits[point:] if rng.random() < 0.8 else digits
    if rng.random() < 0.3:
        text += f"E{rng.randint(-30, 30)}"
    return ("-" if rng.random() < 0.4 else "") + text


def generated_cases(count, seed):
    """count rows of five field texts: about two in three valid."""
    rng = random.Random(seed)
    rows = []
    for _ in range(count):
        a = rng.choice(LIMIT_TEXTS) if rng.random() < 0.3 else random_decimal(rng)
        b = rng.choice(LIMIT_TEXTS) if rng.random() < 0.3 else random_decimal(rng)
        steps = rng.choice(STEP_TEXTS) if rng.random() < 0.5 else str(rng.randint(-5, 300))
        rows.append([rng.choice(CHOICE_TEXTS), rng.choice(EXPONENT_TEXTS), a, b, steps])
    return rows


def real_bytes(values):
    """The 80 bits of each numpy.longdouble: the six bytes of padding hold no value."""
    values = np.ascontiguousarray(values, dtype=np.longdouble)
    return values.reshape(-1).view(np.uint8).reshape(-1, 16)[:, :10].tobytes()


def window_values(rows):
    """T, M and S as the window's Calculate holds them, a row of three for each row of five
    texts (choice, exponent, a, b, n), NaN where the case fails."""
    fields = [[str(text) for text in field] for field in zip(*rows)] or [[] for _ in range(5)]
    *_, values = _core.batch_columns(*fields, [], True)
    return np.column_stack(values)


def window_choices(texts):
    """The choice field's texts as the window reads them, for the rules, which take a text as
    an expression: the integers, and which texts read."""
    values, failures = _core.parse_integers([str(text) for text in texts])
    read = np.ones(len(texts), dtype=bool)
    read[[int(f.index) for f in failures]] = False
    return np.asarray(values, dtype=np.int32), read
