"""The Accuracy section's numbers are what the module computes from the reference file now."""

import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).parents[2]


def test_the_tables_hold_for_the_values_computed_now():
    # Every number that the README and docs/accuracy.md print is made anew from
    # docs/reference/ with the module under test, at the precision printed.
    done = subprocess.run([sys.executable, ROOT / "scripts" / "accuracy.py", "--check"],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr


def test_the_reference_ships_with_its_source_and_licence():
    reference = ROOT / "docs" / "reference"
    assert (reference / "coolprop-8.0.0-101325Pa.csv").stat().st_size > 100_000
    notes = (reference / "README.md").read_text(encoding="utf-8")
    assert "CoolProp 8.0.0" in notes and "MIT" in notes
    assert (ROOT / "docs" / "accuracy.png").read_bytes()[:4] == b"\x89PNG"
