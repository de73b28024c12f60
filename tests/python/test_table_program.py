"""calvoro-table as a script meets it: faults that a plausible slip plants, each pinned here
against the independent model, and writes that fail."""

import json
import os
import re
import subprocess
import threading

import pytest

import reference_values as model

PROGRAM = os.environ.get("CALVORO_TABLE")


def run(*args, **kwargs):
    return subprocess.run([PROGRAM, *args], capture_output=True, text=True, **kwargs)


def test_exact_json_values_are_numbers():
    rows = json.loads(run("air", "300", "350", "-f", "json", "--exact").stdout)
    for row in rows:
        assert isinstance(row["T"], str) and isinstance(row["T_K"], (int, float))
        assert all(isinstance(row[p], (int, float)) for p in model.ORDER), row
    shown = json.loads(run("air", "300", "-f", "json").stdout)[0]
    assert all(isinstance(shown[p], str) for p in model.ORDER)
    assert "units" not in shown  # SI files keep the keys they always had, and nothing more


@pytest.mark.parametrize("form", ["json", "ndjson"])
def test_json_says_its_units_when_they_are_not_si(form):
    text = run("water", "300", "-f", form, "--output-units", "us,mu=cP", "--columns",
               "T,T_K,rho,mu,Pr").stdout
    row = json.loads(text)[0] if form == "json" else json.loads(text.splitlines()[0])
    assert list(row) == ["T", "unit", "T_K", "rho", "mu", "Pr", "units"]
    assert row["units"] == {"T_K": "degF", "rho": "lb/ft^3", "mu": "cP", "Pr": "1"}
    assert row["T_K"] == "80.33" and row["unit"] == "Kelvin"


@pytest.mark.parametrize("fluid, first, last", [
    ("air", "210", "490"), ("argon", "210", "390"), ("water", "280", "390"), ("co2", "280", "570")])
def test_default_tables_start_inside_bounds_that_are_multiples_of_ten(fluid, first, last):
    done = run(fluid, "-f", "csv")
    assert done.returncode == 0, done.stderr
    rows = [line.split(",") for line in done.stdout.splitlines()[1:]]
    assert (rows[0][1], rows[-1][1]) == (first, last)


@pytest.mark.parametrize("args, status, message", [
    (["air", "-u", "c"], 2, "--unit needs temperatures"),
    (["nitrgn", "300"], 2, 'did you mean "nitrogen"?'),
    (["nitrogn", "300"], 2, 'did you mean "nitrogen"?'),
    (["water", "300", "-u", "farenheit"], 2, 'unknown unit "farenheit", did you mean "fahrenheit"? Valid:'),
    (["water", "300", "-u", "kk"], 2, 'unknown unit "kk". Valid:'),
])
def test_usage_errors(args, status, message):
    done = run(*args)
    assert done.returncode == status and message in done.stderr and done.stdout == ""


def test_list_names_every_fluid_with_its_interval():
    lines, note = run("--list").stdout.split("\n\n")
    lines = lines.splitlines()
    assert note.endswith("/accuracy.md\n") and "101325 Pa" in note
    assert lines[0].split() == ["name", "fluid", "interval", "(K)"]
    assert [line.split()[0] for line in lines[1:]] == [
        "air", "water", "co2", "argon", "helium", "nitrogen", "glycol", "glycol50", "glycol30"]
    for line, (name, (low, high)) in zip(lines[1:], model.INTERVALS.items()):
        assert name in line and line.endswith(f"{low:g} < T < {high:g}"), line


def points(*args):
    return [line.split(",")[1] for line in run(*args, "-f", "csv").stdout.splitlines()[1:]]


@pytest.mark.parametrize("args, count, expected", [
    (["air", "-u", "c", "--from", "-0.3", "--to", "0.3", "--step", "0.1"], 7,
     ["-0.3", "-0.2", "-0.1", "0", "0.1", "0.2", "0.3"]),
    (["air", "-u", "c", "--from", "-40", "--to", "40", "--step", "0.1"], 801,
     {383: "-1.7", 384: "-1.6", 400: "0", 401: "0.1", 800: "40"}),
    (["water", "--from", "280", "--to", "280.000001", "--step", "1e-7"], 11,
     {1: "280.0000001", 10: "280.000001"}),
    (["co2", "--from", "453.44", "--to", "453.44674", "--step", "0.00001"], 675,
     {0: "453.44", 674: "453.44674"}),
    # Not a whole number of steps: the last point is the last whole step.
    (["water", "--from", "280", "--to", "290.0000000001", "--step", "1"], 11, {10: "290"}),
    (["air", "--from", "300", "--to", "250", "--step", "-12.5"], 5, ["300", "287.5", "275", "262.5", "250"]),
    # By points, both ends as typed.
    (["air", "--from", "250.10", "--to", "2.6e2", "--points", "3"], 3, ["250.10", "255.05", "2.6e2"]),
])
def test_range_points_are_the_decimals_typed(args, count, expected):
    got = points(*args)
    assert len(got) == count
    if isinstance(expected, list):
        assert got == expected
    else:
        assert {i: got[i] for i in expected} == expected


def test_a_range_point_is_the_temperature_typed():
    by_range = run("air", "-u", "c", "--from", "-40", "--to", "40", "--step", "0.1", "-f", "csv",
                   "--exact").stdout.splitlines()
    row = next(line for line in by_range if line.startswith("Air,-1.6,"))
    typed = run("air", "-u", "c", "-1.6", "-f", "csv", "--exact").stdout.splitlines()[1]
    assert row == typed and row.split(",")[3] == "1.3009018414544384"


def test_pins_where_a_slip_in_the_formulas_shows():
    # Air's density squares T itself, 351.99 / T + 344.84 / (T * T); read from T2 (pow's
    # square), the last bit differs at this T.
    T = 329.702
    rho = float(run("air", "329.702", "-f", "csv", "--exact").stdout.splitlines()[1].split(",")[3])
    assert rho == 351.99 / T + 344.84 / (T * T) == 1.0707727408058698
    # T^1.5 is pow's, not T * sqrt(T): water's Prandtl number at this T shows it.
    shown = run("water", "278.637", "-f", "csv").stdout.splitlines()[1].split(",")
    assert shown[8] == model.display_text(model.FLUIDS["Water"](278.637)["Pr"]) == "10.1626736"


@pytest.mark.parametrize("args", [
    ["air", "--from", "200.5", "--to", "499.5", "--points", "3000000"],
    ["--help"], ["--version"], ["--list"], ["air", "300", "-f", "json"]])
def test_a_failed_write_stops_at_once_with_the_reason(args):
    with open("/dev/full", "w") as full:
        done = subprocess.run([PROGRAM, *args], stdout=full, stderr=subprocess.PIPE, text=True,
                              timeout=20)
    assert done.returncode == 3
    assert done.stderr == "calvoro-table: the output could not be written: No space left on device.\n"


def test_out_of_range_skip_and_empty():
    done = run("all", "--from", "250", "--to", "450", "--step", "50", "--out-of-range", "skip",
               "-f", "csv")
    assert done.returncode == 0
    rows = [line.split(",")[:2] for line in done.stdout.splitlines()[1:]]
    expected = [[name, f"{T:g}"] for name, (low, high) in model.INTERVALS.items()
                for T in range(250, 451, 50) if low < T < high]
    assert rows == expected
    left_out = 9 * 5 - len(expected)
    assert done.stderr == f"calvoro-table: {left_out} rows lie outside their fluid's interval and were left out.\n"

    csv = run("water", "250", "300", "--out-of-range", "empty", "-f", "csv").stdout.splitlines()
    assert csv[1] == "Water,250,250,,,,,,,,"
    assert csv[2].split(",")[3] == model.display_text(model.FLUIDS["Water"](300.0)["rho"])
    rows = json.loads(run("water", "250", "--out-of-range", "empty", "-f", "json").stdout)
    assert all(rows[0][p] is None for p in model.ORDER)
    # A text that is no number still refuses the table, whatever is done outside the interval.
    done = run("water", "300", "abc", "--out-of-range", "skip")
    assert done.returncode == 1 and done.stdout == ""


def test_temperatures_from_a_file_or_standard_input(tmp_path):
    listed = tmp_path / "points.txt"
    listed.write_text("# water, K\n300\n\n  310  \r\n# end\n")
    from_file = run("water", "--input", str(listed), "-f", "csv").stdout
    from_stdin = run("water", "-", "-f", "csv", input=listed.read_text()).stdout
    assert from_file == from_stdin == run("water", "300", "310", "-f", "csv").stdout
    many = "\n".join(f"{280 + i * 0.0003:.4f}" for i in range(300_000))
    done = run("water", "-", "-f", "csv", "--exact", input=many)
    assert done.returncode == 0 and len(done.stdout.splitlines()) == 300_001
    assert len([l for l in done.stdout.splitlines() if l.startswith("Water,")]) == 300_000
    # Every line of a file is checked before the first row; standard input writes each line's
    # rows as it arrives, so a refusal ends the table after the rows before it.
    listed.write_text("300\n250\n")
    done = run("water", "--input", str(listed))
    assert done.returncode == 1 and done.stdout == ""
    done = run("water", "-", "-f", "csv", input="300\n250\n")
    assert done.returncode == 1 and done.stdout.splitlines()[1:] == [row for row in run(
        "water", "300", "-f", "csv").stdout.splitlines()[1:]]
    assert 'Water at "250" Kelvin' in done.stderr
    for args in (["--input", str(tmp_path / "missing.txt")], ["--input", str(listed), "300"]):
        done = run("water", *args)
        assert done.returncode == 2 and done.stdout == ""


def test_columns_headers_and_formats_for_scripts():
    full = run("water", "300", "350", "-f", "csv").stdout.splitlines()
    picked = run("water", "300", "350", "-f", "csv", "--columns", "Pr,T,rho").stdout.splitlines()
    cells = [line.split(",") for line in full]
    assert picked == [",".join([row[8], row[1], row[3]]) for row in cells]
    assert run("water", "300", "350", "-f", "csv", "--no-header").stdout.splitlines() == full[1:]
    # The headings do not depend on the unit the temperatures are given in.
    assert run("water", "30", "-u", "c", "-f", "csv").stdout.splitlines()[0] == full[0]

    array = json.loads(run("water", "300", "350", "-f", "json", "--exact").stdout)
    lines = run("water", "300", "350", "-f", "ndjson", "--exact").stdout.splitlines()
    assert [json.loads(line) for line in lines] == array
    keys = json.loads(run("water", "300", "-f", "ndjson", "--columns", "T,mu").stdout)
    assert list(keys) == ["T", "unit", "mu"]

    comma = run("water", "30.5", "-u", "c", "-f", "csv", "--decimal-comma").stdout.splitlines()
    assert comma[0] == full[0].replace(",", ";")
    point = run("water", "30.5", "-u", "c", "-f", "csv").stdout.splitlines()[1]
    assert comma[1] == ";".join(cell.replace(".", ",") if i else cell
                                for i, cell in enumerate(point.split(",")))
    assert comma[1].split(";")[1] == "30,5"


@pytest.mark.parametrize("args, message", [
    (["--columns", "rho,density"], 'unknown column "density"'),
    (["--columns", "rho,rho"], '"rho" is given twice'),
    (["--decimal-comma", "-f", "json"], "--decimal-comma is for --format csv"),
])
def test_column_and_format_errors(args, message):
    done = run("water", "300", *args)
    assert done.returncode == 2 and message in done.stderr and done.stdout == ""


def test_help_fits_eighty_columns_without_the_parsers_type_noise():
    text = run("--help").stdout
    assert max(len(line) for line in text.splitlines()) <= 80
    for noise in ("UINT", "TEXT", "=kelvin", "in [2 - "):
        assert noise not in text, noise


def test_command_line_conventions():
    # A negative temperature is a temperature, however it is written.
    rows = run("air", "-u", "c", "-.5", "-40.5", "-f", "csv").stdout.splitlines()
    assert [r.split(",")[1] for r in rows[1:]] == ["-.5", "-40.5"]
    assert rows[1].split(",")[2] == "272.65"
    # The last of an option given twice wins.
    assert run("air", "300", "-u", "c", "-u", "k", "-f", "csv").stdout.splitlines()[1].split(",")[2] == "300"
    # --exact keeps the text table's columns under their headings: every column but the
    # fluid's ends where its heading ends.
    lines = run("air", "300", "350", "--exact").stdout.splitlines()
    ends = [[m.end() for m in re.finditer(r"\S(?=\s{2,}|$)", line)][1:] for line in lines]
    assert len(ends[0]) == 10 and all(e == ends[0] for e in ends), lines


@pytest.mark.parametrize("args, message", [
    (["air", "300", "--list"], "calvoro-table: --list lists the fluids: give it alone, without a table."),
    (["air", "--from", "250", "--to", "300", "--points", "2.5"],
     'calvoro-table: --points "2.5" is not a whole number: give a count from 2 to 10000000.'),
    (["air", "--from", "250", "--to", "300", "--points", "9" * 300],
     "calvoro-table: --points asks for more than the 10000000 rows a table may have."),
    (["air", "--from", "250", "--to", "300", "--points", "3", "--step", "1"],
     "calvoro-table: give --step or --points, not both."),
    (["air", "--from", "250", "--to", "300", "--step", "nan"],
     'calvoro-table: --step "nan" is not a number: give a step such as 0.5 or 1e-3.'),
    (["air", "--from", "250"], "calvoro-table: a range needs both --from and --to."),
])
def test_usage_messages_are_sentences(args, message):
    done = run(*args)
    assert done.returncode == 2 and done.stdout == ""
    assert done.stderr.splitlines() == [message, "Try 'calvoro-table --help' for more information."]


def test_a_line_break_in_a_temperature_is_shown_escaped():
    done = run("air", "30\n0")
    assert done.returncode == 1
    assert done.stderr == 'calvoro-table: Air at "30\\n0" Kelvin: Temperature is not a number. ' \
                          "Enter a value such as 25 or -40.5.\n"


def test_the_manual_page_has_its_sections_and_whole_examples():
    page = os.path.join(os.path.dirname(PROGRAM), "calvoro-table.1")
    if not os.path.exists(page):
        pytest.skip("this build makes no manual pages (CALVORO_MANUALS=OFF)")
    # man and groff as a reader runs them: without the sanitizer runtime the tests may preload.
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS")}
    shown = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                           env=dict(env, MANWIDTH="80", MAN_KEEP_FORMATTING="")).stdout
    sections = [line for line in shown.splitlines() if re.match(r"^[A-Z][A-Z ]+$", line)]
    assert sections == ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "OUTPUT", "EXIT STATUS", "ACCURACY",
                        "EXAMPLES", "SEE ALSO"]
    help_text = run("--help").stdout
    examples = help_text.split("Examples:\n", 1)[1].split("\n\n")
    lines = [line.strip() for line in shown.splitlines()]
    for example in (e.strip() for e in examples if e.strip()):
        assert example in lines, example
    assert "calvoro(1)" in shown


def test_progress_on_a_terminal_only():
    import pty
    import select

    long_table = ["air", "--from", "200.5", "--to", "499.5", "--points", "1050000", "-f", "csv"]
    master, slave = pty.openpty()
    program = subprocess.Popen([PROGRAM, *long_table], stdout=subprocess.DEVNULL, stderr=slave)
    os.close(slave)
    seen = b""
    while select.select([master], [], [], 20)[0]:
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    assert program.wait(timeout=60) == 0
    updates = seen.split(b"\r")[1:]
    assert updates and all(u.startswith(b"calvoro-table: ") and b" of 1050000 rows" in u
                           for u in updates[:-1])
    assert seen.endswith(b"\r\x1b[K")  # cleared at the end
    done = subprocess.run([PROGRAM, *long_table], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=60)
    assert done.returncode == 0 and done.stderr == b""


def read_terminal(master, until=None, seconds=20, look_for=()):
    """The last 4 KB that a pseudo-terminal shows until it closes, or until `until` has shown,
    and which of `look_for` showed anywhere on it before."""
    import select

    tail, found = b"", set()
    while select.select([master], [], [], seconds)[0]:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        window = tail[-64:] + chunk
        found |= {pattern for pattern in look_for if pattern in window}
        tail = (tail + chunk)[-4096:]
        if until and until in window:
            break
    return tail, found


def test_progress_never_mixes_with_the_table_and_is_cleared_on_an_interrupt():
    import pty
    import signal

    long_table = ["air", "--from", "200.5", "--to", "499.5", "--points", "1050000", "-f", "csv"]
    # The table on the same terminal: no progress runs into its rows.
    master, slave = pty.openpty()
    program = subprocess.Popen([PROGRAM, *long_table[:-2], "--points", "1000001", "-f", "csv"],
                               stdout=slave, stderr=slave)
    os.close(slave)
    _, found = read_terminal(master, look_for=(b" rows", b"\x1b[K"))
    assert program.wait(timeout=60) == 0
    assert not found
    os.close(master)
    # Interrupted while it shows progress: the line is cleared, and the signal ends it.
    for ended_by in (signal.SIGINT, signal.SIGTERM):
        master, slave = pty.openpty()
        program = subprocess.Popen([PROGRAM, *long_table, "--points", "9000000"],
                                   stdout=subprocess.DEVNULL, stderr=slave)
        os.close(slave)
        seen, _ = read_terminal(master, until=b" rows")
        program.send_signal(ended_by)
        seen += read_terminal(master)[0]
        assert program.wait(timeout=60) == -ended_by
        assert b" of 9000000 rows" in seen and seen.endswith(b"\r\x1b[K"), seen[-80:]
        os.close(master)


def test_standard_input_is_a_stream(tmp_path):
    # Each line's rows come out before the next line is written, one row for each fluid.
    program = subprocess.Popen([PROGRAM, "water,air", "-", "-f", "csv"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True, bufsize=1)
    # A row that never comes fails the test instead of holding it.
    watchdog = threading.Timer(30, program.kill)
    watchdog.start()
    try:
        for n, given in enumerate(("300", "310")):
            program.stdin.write(given + "\n")
            program.stdin.flush()
            # The header waits for the first line, so that an empty input writes nothing.
            assert n or program.stdout.readline().startswith("fluid,")
            rows = [program.stdout.readline().split(",")[:2] for _ in range(2)]
            assert rows == [["Water", given], ["Air", given]]
        program.stdin.close()
        assert program.stdout.read() == "" and program.wait(10) == 0
    finally:
        watchdog.cancel()
        program.kill()
    # From a file the rows are fluid by fluid, as for a list; from standard input line by line.
    listed = run("water,air", "300", "310", "-f", "csv").stdout.splitlines()
    points = tmp_path / "points.txt"
    points.write_text("300\n310\n")
    assert run("water,air", "--input", str(points), "-f", "csv").stdout.splitlines() == listed
    assert run("water,air", "-", "-f", "csv", input="300\n310\n").stdout.splitlines() == [
        listed[0], listed[1], listed[3], listed[2], listed[4]]


def test_rows_from_a_fast_producer_cost_no_write_each(tmp_path):
    # 991 lines that arrive in one read: the rows go out in a write or two, not one a row.
    lines = "".join(f"{280 + i / 10}\n" for i in range(991)).encode()
    read, write = os.pipe()
    os.write(write, lines)  # less than a pipe holds
    os.close(write)
    trace = tmp_path / "trace"
    done = subprocess.run(["strace", "-f", "-e", "trace=write", "-o", str(trace), PROGRAM, "air", "-",
                           "-f", "csv"], stdin=read, capture_output=True)
    os.close(read)
    writes = [line for line in trace.read_text().splitlines() if re.match(r"(\d+ +)?write\(1,", line)]
    assert done.returncode == 0 and len(done.stdout.splitlines()) == 992
    assert len(writes) <= 3, f"{len(writes)} writes for 991 rows"


def test_what_a_script_relies_on():
    # A point given in another unit and left empty still has its kelvin value.
    rows = run("water", "-10", "20", "-u", "c", "--out-of-range", "empty", "-f", "csv").stdout
    assert rows.splitlines()[1] == "Water,-10,263.15,,,,,,,,"
    rows = run("water", "14", "-u", "f", "--out-of-range", "empty", "-f", "csv", "--exact").stdout
    assert float(rows.splitlines()[1].split(",")[2]) == (14 - 32) * (5 / 9) + 273.15
    # JSON without a header is still JSON.
    assert len(json.loads(run("air", "300", "310", "-f", "json", "--no-header").stdout)) == 2
    # Names are compared in any case, and a list's parts without their blanks.
    assert run("air", "300", "--output-units", "US").returncode == 0
    assert run("air", "300", "-f", "csv", "--columns", "T, rho").stdout.splitlines()[0] == \
        "T given,rho (kg/m^3)"


def test_empty_inputs_are_usage_errors(tmp_path):
    # A pipeline whose producer failed must not pass for an empty table.
    empty = tmp_path / "empty.txt"
    empty.write_text("# nothing but a comment\n\n")
    for args, given in ((["--input", str(empty)], None), (["-"], ""), (["--input", "-"], "\n")):
        done = run("water", *args, input=given)
        assert done.returncode == 2 and done.stdout == "", args
        assert "holds no temperature" in done.stderr


@pytest.mark.parametrize("args", [
    ["water", "250", "300", "--out-of-range", "empty"],
    ["water", "300", "--columns", "T,rho,fluid"],
    ["all", "--from", "250", "--to", "450", "--step", "100", "--out-of-range", "empty"],
])
def test_text_rows_end_without_blanks(args):
    lines = run(*args).stdout.splitlines()
    assert len(lines) > 1 and all(line == line.rstrip() for line in lines), lines


def test_list_keeps_each_interval_under_its_heading():
    lines = run("--list").stdout.split("\n\n")[0].splitlines()
    column = lines[0].index("interval")
    for line in lines[1:]:
        assert line[column - 2:column] == "  " and re.fullmatch(r"[\d.]+ < T < [\d.]+",
                                                                  line[column:]), line


def test_standard_input_takes_as_many_lines_as_a_table_has_rows_and_no_more(tmp_path):
    # At the limit itself every line is a row; one line more ends the table with the reason.
    limit = 10_000_000
    inputs = {n: tmp_path / f"{n}.txt" for n in (limit, limit + 1)}
    for n, path in inputs.items():
        path.write_bytes(b"300\n" * n)
    runs = {n: subprocess.Popen([PROGRAM, "water", "-", "--columns", "T", "--no-header"],
                                stdin=path.open("rb"), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
            for n, path in inputs.items()}  # both at once, for the time of one
    done = {n: (run.communicate(), run.returncode) for n, run in runs.items()}
    (out, err), code = done[limit]
    assert code == 0 and err == b"" and out.count(b"\n") == limit
    (out, err), code = done[limit + 1]
    assert code == 2 and out.count(b"\n") == limit
    assert err.startswith(b"calvoro-table: --input holds more than the 10000000 temperatures")


def test_columns_picked_are_the_whole_tables_columns():
    # Only the quantities shown are computed: each, alone or with others, is the full table's.
    args = ["all", "--from", "190", "--to", "580", "--step", "7.3", "--exact", "-f", "csv",
            "--out-of-range", "empty"]
    whole = [line.split(",") for line in run(*args).stdout.splitlines()]
    keys = ["fluid", "T", "T_K", *model.ORDER]
    for picked in (["rho"], ["beta"], ["T_K", "Pr"], ["alpha", "mu", "T"], ["k", "nu", "cp"]):
        done = run(*args, "--columns", ",".join(picked))
        rows = [line.split(",") for line in done.stdout.splitlines()]
        assert rows == [[row[keys.index(k)] for k in picked] for row in whole], picked
