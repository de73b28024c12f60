"""The type stubs as mypy --strict reads them from the module as installed."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

import calvoro

TYPING = pathlib.Path(__file__).resolve().parent / "typing"


def mypy(tmp_path, script):
    pytest.importorskip("mypy")
    # The module is found where it is imported from, as an installed package with py.typed;
    # the cache stays in the test's own folder.
    env = dict(os.environ, PYTHONPATH=str(pathlib.Path(calvoro.__file__).parent.parent))
    done = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-error-summary", "--hide-error-context",
         "--cache-dir", str(tmp_path / "cache"), str(TYPING / script)],
        capture_output=True, text=True, env=env, cwd=tmp_path)
    return done.returncode, done.stdout + done.stderr


def test_correct_code_passes(tmp_path):
    code, out = mypy(tmp_path, "correct.py")
    assert (code, out) == (0, "")


def test_every_misuse_is_reported(tmp_path):
    code, out = mypy(tmp_path, "misuse.py")
    lines = (TYPING / "misuse.py").read_text().splitlines()
    expected = {n for n, line in enumerate(lines, 1) if line.endswith("# error")}
    reported = {int(m[1]) for m in re.finditer(r"misuse\.py:(\d+): error:", out)}
    assert code == 1 and reported == expected, out
