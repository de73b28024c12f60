"""The README and docs/ say what the programs do: their tables are the catalogues', their
examples run and print what they show, and their links lead somewhere."""

import os
import pathlib
import re
import shlex
import subprocess

import pytest

import calvoro

ROOT = pathlib.Path(__file__).parents[2]
README = ROOT / "README.md"
# The pages a user reads; CONTRIBUTING.md and docs/performance.md speak to developers.
USER_PAGES = [README] + sorted(p for p in (ROOT / "docs").glob("*.md") if p.name != "performance.md")
PAGES = USER_PAGES + [ROOT / "CONTRIBUTING.md", ROOT / "docs" / "performance.md"]


def text(page):
    return page.read_text(encoding="utf-8")


def blocks(page, language):
    return re.findall(rf"^```{language}\n(.*?)^```", text(page), re.S | re.M)


def table_rows(page, heading):
    """The rows of the first Markdown table after `heading`, as lists of cells."""
    section = text(page).split(heading + "\n", 1)[1].split("\n## ")[0]
    lines = [line for line in section.splitlines() if line.startswith("|")]
    return [[cell.strip().strip("`") for cell in line.strip("|").split("|")] for line in lines[2:]]


def test_the_fluids_page_holds_the_catalogues():
    from calvoro import _core, _plotting

    page = ROOT / "docs" / "fluids.md"
    assert table_rows(page, "## Fluids") == [
        [f.name, f.short_name, f"{f.low:.15g} < T < {f.high:.15g}"] for f in calvoro.fluids()]
    assert table_rows(page, "## Properties") == [
        [row[2], row[0], _plotting.typeset_unit(row[1])] for row in _core.property_table()]
    assert [row[0] for row in _core.property_table()] == calvoro.property_keys()
    assert "`calvoro.property_keys()`" in text(page)
    # The pressure every value stands at is said where a reader starts, and where the fluids are.
    assert "101325 Pa" in text(README).split("\n## ")[0] and "101325 Pa" in text(page)


@pytest.mark.parametrize("page", [README, ROOT / "docs" / "python.md"], ids=lambda p: p.name)
def test_the_python_sessions_run_as_shown(page):
    import doctest

    sessions = [block for block in blocks(page, "python") if ">>>" in block]
    assert sessions
    parser, runner = doctest.DocTestParser(), doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
    for n, session in enumerate(sessions):
        runner.run(parser.get_doctest(session, {}, f"{page.name} session {n}", str(page), 0))
    assert runner.failures == 0


def console_examples():
    """Each `$ calvoro-table ...` line of a console block, with the lines printed below it."""
    for page in PAGES:
        for block in blocks(page, "console"):
            for example in re.split(r"^\$ ", block, flags=re.M)[1:]:
                command, _, shown = example.partition("\n")
                yield pytest.param(command, shown, id=f"{page.name}: {command}")


@pytest.mark.parametrize("command,shown", list(console_examples()))
def test_the_console_examples_print_what_they_show(command, shown, table_program_path):
    args = shlex.split(command)
    assert args[0] == "calvoro-table"
    done = subprocess.run([table_program_path, *args[1:]], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    assert done.stdout == shown


def shell_commands(page, program):
    """The command lines of `program` in a page's sh blocks, continued lines joined."""
    for block in blocks(page, "sh"):
        for line in block.replace("\\\n", " ").splitlines():
            if line.startswith(program + " "):
                yield line


def test_the_table_pages_commands_all_run(table_program_path, tmp_path):
    # Each as a reader pastes it, comments, quotes and redirections and all.
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    (bin_dir / "calvoro-table").symlink_to(table_program_path)
    env = dict(os.environ, PATH=f"{bin_dir}:{os.environ['PATH']}")
    commands = list(shell_commands(ROOT / "docs" / "table.md", "calvoro-table"))
    assert len(commands) >= 5
    for command in commands:
        done = subprocess.run(["sh", "-c", command], cwd=tmp_path, env=env,
                              capture_output=True, text=True)
        assert done.returncode == 0 and not done.stderr, (command, done.stderr)


@pytest.mark.parametrize("page", PAGES, ids=lambda p: p.name)
def test_every_link_to_a_file_leads_to_one(page):
    for target in re.findall(r"\]\(([^)\s]+)\)", text(page)):
        if re.match(r"[a-z]+:", target) or target.startswith("#"):
            continue
        assert (page.parent / target.split("#")[0]).exists(), f"{page.name} links to {target}"


@pytest.mark.parametrize("page", USER_PAGES, ids=lambda p: p.name)
def test_a_users_page_speaks_no_word_of_the_code(page):
    words = ["working record", "compute command", "window operation", "bulk loop", "lanes",
             "CalcState", "Command1_Click", "kasagutan"]
    found = [w for w in words if w.lower() in text(page).lower()]
    assert not found, f"{page.name}: {found}"


def test_the_table_page_lists_every_format(table_program_path):
    # The formats as --help names them, the default first: "text (...), csv, ..., or ndjson".
    help_text = subprocess.run([table_program_path, "--help"], capture_output=True,
                               text=True).stdout
    described = re.search(r"--format FORMAT\s+(.*?)\n\s*-", help_text, re.S).group(1)
    described = re.sub(r"\([^)]*\)", "", " ".join(described.split()))
    formats = re.findall(r"[a-z]+", described.replace(" or ", " "))
    assert formats[0] == "text" and len(formats) >= 2, formats
    line = next(l for l in text(ROOT / "docs" / "table.md").splitlines() if "**Formats**" in l)
    listed = re.findall(r"`([a-z]+)`", line)
    assert listed == formats[1:], (listed, formats)


def test_the_front_page_counts_and_names_what_the_catalogues_hold():
    # Its first sentence counts the properties and the fluids the window lists, and names each.
    first = " ".join(text(README).split("\n\n")[1].split())
    words = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
             "eleven", "twelve"]
    found = re.search(r"gives (\w+) thermophysical properties of (\w+) working fluids \(([^)]*)\)",
                      first)
    assert found, first
    shown = [f for f in calvoro.fluids() if f.in_window]
    assert words.index(found.group(1)) + 1 == len(calvoro.property_keys())
    assert words.index(found.group(2)) + 1 == len(shown)
    named = found.group(3).lower()
    for f in shown:
        # The glycols by what follows "ethylene glycol": "pure", "50%", "30%".
        name = f.name.lower()
        if name.startswith("ethylene glycol"):
            assert "ethylene glycol" in named and name[15:].strip(" ()") in named, f.name
        else:
            assert name in named, f.name
