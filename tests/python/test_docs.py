"""What the README says of the fluids and properties is what the catalogues hold."""

import pathlib
import re

import calvoro

README = pathlib.Path(__file__).parents[2] / "README.md"


def table_rows(heading):
    """The rows of the first Markdown table after `heading`, as lists of cells."""
    section = README.read_text(encoding="utf-8").split(heading + "\n", 1)[1].split("\n## ")[0]
    lines = [line for line in section.splitlines() if line.startswith("|")]
    return [[cell.strip().strip("`") for cell in line.strip("|").split("|")] for line in lines[2:]]


def test_the_readmes_fluids_are_the_catalogues():
    expected = [[f.name, f.short_name, f"{f.low:.15g} < T < {f.high:.15g}"]
                for f in calvoro.fluids()]
    assert table_rows("## Fluids") == expected


def test_the_readmes_properties_are_the_catalogues():
    from calvoro import _core, _plotting

    expected = [[row[2], row[0], _plotting.typeset_unit(row[1])] for row in _core.property_table()]
    assert table_rows("## Properties") == expected
    assert [row[0] for row in _core.property_table()] == calvoro.property_keys()
    assert re.search(r"`calvoro\.property_keys\(\)`", README.read_text(encoding="utf-8"))


def test_the_readmes_python_session_runs_as_shown():
    import doctest

    text = README.read_text(encoding="utf-8")
    sessions = [block for block in re.findall(r"```python\n(.*?)```", text, re.S) if ">>>" in block]
    assert sessions
    parser, runner = doctest.DocTestParser(), doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    for n, session in enumerate(sessions):
        runner.run(parser.get_doctest(session, {}, f"README session {n}", str(README), 0))
    assert runner.failures == 0
