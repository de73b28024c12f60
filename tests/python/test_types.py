"""The type stubs as mypy --strict reads them from the module as installed."""

import os
import pathlib
import re
import subprocess
import sys

import pytest

import calvoro

TYPING = pathlib.Path(__file__).resolve().parent / "typing"


def mypy(tmp_path, *what, strict=True):
    pytest.importorskip("mypy")
    # The module is found where it is imported from, as an installed package with py.typed;
    # the cache stays in the test's own folder.
    env = dict(os.environ, PYTHONPATH=str(pathlib.Path(calvoro.__file__).parent.parent))
    options = ["--strict"] if strict else ["--ignore-missing-imports"]
    done = subprocess.run(
        [sys.executable, "-m", "mypy", *options, "--no-error-summary", "--hide-error-context",
         "--cache-dir", str(tmp_path / "cache"),
         *(str(TYPING / w) if w.endswith(".py") else w for w in what)],
        capture_output=True, text=True, env=env, cwd=tmp_path)
    return done.returncode, done.stdout + done.stderr


def test_the_package_passes_its_own_check(tmp_path):
    assert mypy(tmp_path, "-p", "calvoro") == (0, "")


def test_the_pages_python_passes(tmp_path):
    # Each block as a reader copies it: a session without its prompts and printed lines.
    root = pathlib.Path(__file__).parents[2]
    for page in (root / "README.md", root / "docs" / "python.md"):
        for n, block in enumerate(re.findall(r"^```python\n(.*?)^```", page.read_text(), re.S | re.M)):
            if ">>>" in block:
                block = "\n".join(line[4:] for line in block.splitlines()
                                  if line.startswith((">>> ", "... ")))
            script = tmp_path / f"{page.stem}_{n}.py"
            script.write_text(block + "\n")
            code, out = mypy(tmp_path, str(script), strict=False)
            assert (code, out) == (0, ""), (page.name, n, out)


def test_correct_code_passes(tmp_path):
    code, out = mypy(tmp_path, "correct.py")
    assert (code, out) == (0, "")


def test_every_misuse_is_reported(tmp_path):
    code, out = mypy(tmp_path, "misuse.py")
    lines = (TYPING / "misuse.py").read_text().splitlines()
    expected = {n for n, line in enumerate(lines, 1) if line.endswith("# error")}
    reported = {int(m[1]) for m in re.finditer(r"misuse\.py:(\d+): error:", out)}
    assert code == 1 and reported == expected, out
