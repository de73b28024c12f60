"""What the module's tests share: the independent model, and the table program to agree with."""

import os
import pathlib
import subprocess
import sys

import pytest

TESTS = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TESTS))

import reference_values  # noqa: E402


@pytest.fixture(scope="session")
def model():
    return reference_values


@pytest.fixture(scope="session")
def table_program_path():
    """The calvoro-table under test."""
    return os.environ.get("CALVORO_TABLE", str(TESTS.parent / "build" / "calvoro-table"))


@pytest.fixture(scope="session")
def table_program(table_program_path):
    """Runs calvoro-table with the given arguments and returns its standard output."""
    program = table_program_path

    def run(*args):
        return subprocess.run([program, *args], check=True, capture_output=True, text=True).stdout

    return run
