"""The Accuracy section's numbers are what the module computes from the reference file now."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).parents[2]


def test_the_tables_hold_for_the_values_computed_now():
    # Every number that the README and docs/accuracy.md print is made anew from
    # docs/reference/ with the module under test, at the precision printed.
    done = subprocess.run([sys.executable, ROOT / "scripts" / "accuracy.py", "--check"],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


@pytest.mark.parametrize("stale", ["README.md", "docs/accuracy.md"])
def test_a_stale_table_in_either_document_fails_the_check(stale, tmp_path):
    # A copy of the tree with one number changed in one document, the other as it is.
    for part in ("scripts/accuracy.py", "README.md", "docs/accuracy.md", "docs/reference"):
        (tmp_path / part).parent.mkdir(parents=True, exist_ok=True)
        copy = shutil.copytree if (ROOT / part).is_dir() else shutil.copy
        copy(ROOT / part, tmp_path / part)
    page = tmp_path / stale
    text = page.read_text(encoding="utf-8")
    made = text.index("made by scripts/accuracy.py -->")
    changed = text[:made] + text[made:].replace("-5.2", "-5.3", 1)
    assert changed != text
    page.write_text(changed, encoding="utf-8")
    done = subprocess.run([sys.executable, tmp_path / "scripts" / "accuracy.py", "--check"],
                          capture_output=True, text=True, env=os.environ)
    assert done.returncode == 1
    assert stale in done.stderr and len(done.stderr.splitlines()) == 1


def test_the_reference_ships_with_its_source_and_licence():
    reference = ROOT / "docs" / "reference"
    assert (reference / "coolprop-8.0.0-101325Pa.csv").stat().st_size > 100_000
    notes = (reference / "README.md").read_text(encoding="utf-8")
    assert "CoolProp 8.0.0" in notes and "MIT" in notes
    assert (ROOT / "docs" / "accuracy.png").read_bytes()[:4] == b"\x89PNG"
