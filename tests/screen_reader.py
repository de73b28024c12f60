"""What Orca says of the window as a keyboard user goes through it, read from Orca's debug log.
Run by tests/screen_reader.sh, which sets up the display, the buses and the speech server; this
starts Orca and then the program: screen_reader.py CALVORO WORK. Each step sends its keys and
waits for its phrases, in order, in what Orca says next; exits 1 if any step misses one."""
import atexit
import os
import re
import subprocess
import sys
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from reference_values import FLUIDS, ORDER, TO_KELVIN, display_text, out_of_range  # noqa: E402

PROGRAM, WORK = sys.argv[1], sys.argv[2]
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)' ?\[?\{")
failures = []
steps = 0
transcript = []  # Orca's debug log, line by line, as it is written
heard = 0  # how much of it the current step has heard before its keys
window = []  # the main window's X id, once it is open
started = []  # Orca and the program, ended when this script ends


@atexit.register
def end_started():
    for process in reversed(started):
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()


def start_orca():
    """Orca writes its debug log through a buffer that it flushes only when full, unless the
    log is a terminal: then each line goes out as it is written. So the log is a pseudo-terminal
    whose lines are read here as they come, and copied to orca.log for a reader of a failure."""
    master, slave = os.openpty()
    tty.setraw(slave)  # no carriage returns added, nothing echoed
    orca = subprocess.Popen(["orca", "--debug-file", os.ttyname(slave)],
                            stdout=open(os.path.join(WORK, "orca.out"), "w"),
                            stderr=subprocess.STDOUT)
    started.append(orca)
    # The slave stays open here too: a master whose slave no process holds reads nothing.
    copy = open(os.path.join(WORK, "orca.log"), "w", encoding="utf-8")

    def read():
        pending = b""
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for line in lines:
                text = line.decode("utf-8", "replace")
                copy.write(text + "\n")
                copy.flush()
                transcript.append(text)

    threading.Thread(target=read, daemon=True).start()
    return orca


def utterances():
    """What Orca has said since the current step began."""
    return [m.group(1) for line in transcript[heard:] for m in [UTTERANCE.search(line)] if m]


def in_order(said, phrases):
    text = " | ".join(said)
    at = 0
    for phrase in phrases:
        at = text.find(phrase, at)
        if at < 0:
            return False
        at += len(phrase)
    return True


def open_window():
    """Starts the program and gives its window the keyboard focus."""
    program = subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(WORK, "program.log"), "w"))
    started.append(program)
    windows = []
    for _ in range(200):
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Calvoro$"],
                                 capture_output=True, text=True).stdout.split()
        if windows or program.poll() is not None:
            break
        time.sleep(0.05)
    if not windows:
        sys.exit("FAIL: the window did not open")
    window.append(windows[0])
    activate_window()


def activate_window():
    """What a window manager does when a dialog closes; Xvfb alone has none."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=True)


def typing(text):
    return lambda: subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


def step(what, actions, phrases, timeout=15.0):
    """Does the actions, each a key name for xdotool or a function, then waits until Orca has
    said each phrase, in order, and has fallen quiet. A step that moves the focus says each
    phrase once: nothing of the box it reaches is spoken twice."""
    global heard, steps
    heard = len(transcript)
    steps += 1
    for action in actions:
        if callable(action):
            action()
        else:
            subprocess.run(["xdotool", "key", "--delay", "60", action], check=True)
    deadline = time.monotonic() + timeout
    said = utterances()
    while not in_order(said, phrases) and time.monotonic() < deadline:
        time.sleep(0.1)
        said = utterances()
    # Quiet for a moment, so that nothing of this step is taken for the next one's.
    while time.monotonic() < deadline:
        time.sleep(0.4)
        later = utterances()
        if later == said:
            break
        said = later
    if not in_order(said, phrases):
        failures.append(f"{what}: expected {phrases} in order, Orca said {said}")
    elif any(key in ("Tab", "shift+Tab") for key in actions if isinstance(key, str)):
        twice = [p for p in phrases if " | ".join(said).count(p) > 1]
        if twice:
            failures.append(f"{what}: Orca said {twice} more than once: {said}")


UNITS = [
    ("Density:", "kilograms per cubic metre"),
    ("Dynamic Viscosity:", "kilograms per metre second"),
    ("Kinematic Viscosity:", "square metres per second"),
    ("Speciefic Heat:", "joules per kilogram kelvin"),
    ("Conducitivty:", "watts per metre kelvin"),
    ("Prandtl Number:", "no unit"),
    ("Thermal Diffusivity:", "square metres per second"),
    ("Thermal Expansion Coefficient:", "per kelvin"),
]

orca = start_orca()
deadline = time.monotonic() + 30
while not any("Screen reader on." in u for u in utterances()):
    if orca.poll() is not None or time.monotonic() > deadline:
        with open(os.path.join(WORK, "orca.out")) as out:
            sys.exit(f"FAIL: Orca did not start: {out.read()[-2000:]}")
    time.sleep(0.1)

# The window opens with the focus in the unit box.
step("the window opens", [open_window], ["Temperature unit editable combo box", "Kelvin"])

# Flat review reads what the boxes show: the temperature and its unit on the first line.
step("flat review on", ["KP_Subtract"], ["Entering flat review"])
step("the first line", ["KP_Up"], ["Temperature:", "25", "Kelvin"])
step("flat review off", ["KP_Subtract"], ["Leaving flat review"])

# 1. Every control in the keyboard order; the empty result boxes by caption and unit.
step("Tab to the temperature", ["Tab"],
     ["Temperature: text", "25 selected", "in the unit chosen in the Temperature unit box"])
step("Tab to the fluid", ["Tab"], ["Type of Fluid: editable combo box", "Select the type of fluid"])
step("Tab to Compute", ["Tab"], ["Compute push button"])
for caption, unit in UNITS:
    step(f"Tab to the empty {caption}", ["Tab"], [f"{caption} text", unit])
step("Tab round to the unit box", ["Tab"], ["Temperature unit editable combo box", "Kelvin"])

# 2. A unit and a fluid picked with the arrow keys.
step("Up to Fahrenheit", ["Up"], ["Fahrenheit"])
step("Up to Celsius", ["Up"], ["Celsius"])
step("Tab twice to the fluid", ["Tab", "Tab"], ["Type of Fluid: editable combo box"])
step("Down to Air", ["Down"], ["Air"])
step("Down to Water", ["Down"], ["Water"])
step("the list opens at Water", ["alt+Down"], ["List with 9 items", "Water"])
step("Escape closes the list", ["Escape"], ["Type of Fluid: editable combo box", "Water"])

# 3. 80 typed over the selected temperature, and Compute pressed with Enter.
step("back to the temperature", ["shift+Tab"], ["Temperature: text", "25 selected"])
step("type 80", [typing("80")], ["8", "0"])
step("Tab twice to Compute", ["Tab", "Tab"], ["Compute push button"])
step("Enter on Compute", ["Return"], [])

# 4. The eight results, each whole, with its unit.
water = FLUIDS["Water"](TO_KELVIN["Celsius"](80.0))
for (caption, unit), name in zip(UNITS, ORDER):
    value = display_text(water[name])
    step(f"Tab to {caption} {value}", ["Tab"], [f"{caption} text", value, unit])

# 5. A temperature water refuses, and the message spoken whole.
step("Tab round to the temperature", ["Tab", "Tab"], ["Temperature: text", "80 selected"])
step("type 150", [typing("150")], ["1", "5", "0"])
step("Compute", ["Tab", "Tab", "Return"],
     ["Calvoro", out_of_range("273.16", "393.16"), "OK push button"])
step("OK closes the message, the window comes back", ["Return", activate_window],
     ["Calvoro frame", "Compute push button"])

# Leaving a box changes nothing in it: no "Text unselected" all along.
unselected = [line for line in transcript if "unselected" in line and "SPEECH OUTPUT" in line]
if unselected:
    failures.append(f"Orca said 'unselected' on leaving a box: {unselected[:3]}")

for f in failures:
    print("FAIL:", f)
print(f"{steps - len(failures)} steps passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
