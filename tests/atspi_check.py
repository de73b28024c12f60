"""The window as a screen reader finds it through AT-SPI: each control's role, name, label and
focusability, the combo boxes' lists, values and expanded state, the caret's news from the
fluid box as it is typed in, and after a Compute the eight results.
Run by tests/accessibility.sh with the program already open; exits 1 on any difference."""
import subprocess
import sys
import time

import pyatspi

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def application():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "calvoro":
                return app
        time.sleep(0.1)
    sys.exit("calvoro is not on the accessibility bus")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def has(node, state):
    return node.getState().contains(state)


def labels_of(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return []


def text_of(node):
    return node.queryText().getText(0, -1)


app = application()
nodes = list(walk(app))
by_name = {}
for n in nodes:
    by_name.setdefault(n.name, n)

window = app[0]
check(window.getRoleName() == "frame" and window.name == "Calvoro",
      f"the window is a frame named Calvoro, not {window.getRoleName()} {window.name!r}")

# Editable boxes: role, name, the caption that labels them, the unit in words, and the focus.
boxes = [("Temperature", "Temperature:", "in the unit chosen in the Temperature unit box")] + [
    (name, caption, unit) for name, caption, unit in [
        ("Density, Kg/m^3", "Density:", "kilograms per cubic metre"),
        ("Dynamic Viscosity, Kg/m*s", "Dynamic Viscosity:", "kilograms per metre second"),
        ("Kinematic Viscosity, m^2/s", "Kinematic Viscosity:", "square metres per second"),
        ("Speciefic Heat, J/Kg*K", "Speciefic Heat:", "joules per kilogram kelvin"),
        ("Conducitivty, W/m*K", "Conducitivty:", "watts per metre kelvin"),
        ("Prandtl Number", "Prandtl Number:", "no unit"),
        ("Thermal Diffusivity, m^2/s", "Thermal Diffusivity:", "square metres per second"),
        ("Thermal Expansion Coefficient, 1/K", "Thermal Expansion Coefficient:", "per kelvin"),
    ]]
for name, caption, unit in boxes:
    box = by_name.get(name)
    check(box is not None and box.getRoleName() == "text", f"a text box named {name!r}")
    if box is None:
        continue
    check(has(box, pyatspi.STATE_FOCUSABLE) and has(box, pyatspi.STATE_EDITABLE),
          f"{name!r} takes the focus and edits")
    check(labels_of(box) == [caption], f"{name!r} is labelled by {caption!r}, not {labels_of(box)}")
    check(box.description == unit, f"{name!r} is described as {unit!r}, not {box.description!r}")

# The combo boxes: named by their purpose whatever they hold, their text as the value, their
# list still there.
for name, caption, value, items in [
        ("Temperature unit", None, "Kelvin", 4),
        ("Type of Fluid", "Type of Fluid:", "Select the type of fluid", 9)]:
    combo = by_name.get(name)
    check(combo is not None and combo.getRoleName() == "combo box", f"a combo box named {name!r}")
    if combo is None:
        continue
    check(has(combo, pyatspi.STATE_FOCUSABLE), f"{name!r} takes the focus")
    if caption:
        check(labels_of(combo) == [caption], f"{name!r} is labelled by {caption!r}")
    children = [c for c in combo]
    lists = [c for c in children if c.getRoleName() == "list"]
    fields = [c for c in children if c.getRoleName() == "text"]
    check(len(lists) == 1 and lists[0].childCount == items, f"{name!r} keeps its list of {items}")
    check(len(fields) == 1 and text_of(fields[0]) == value, f"{name!r} shows {value!r}")

compute = by_name.get("Compute")
check(compute is not None and compute.getRoleName() == "push button"
      and has(compute, pyatspi.STATE_FOCUSABLE), "a focusable push button named Compute")

credits = [n for n in nodes if n.name.startswith("Calvoro\n")]
check(len(credits) == 1 and credits[0].getRoleName() == "label"
      and not has(credits[0], pyatspi.STATE_FOCUSABLE)
      and not has(credits[0], pyatspi.STATE_EDITABLE), "the credits read as static text")

banner = by_name.get("Calvoro banner")
check(banner is not None and banner.getRoleName() == "image"
      and "Thermophysical properties" in banner.description, "the banner is a described image")

# Nothing else takes the focus.
focusable = sorted(n.name for n in nodes if has(n, pyatspi.STATE_FOCUSABLE)
                   and n.getRoleName() in ("text", "combo box", "push button"))
expected = sorted([b for b, _, _ in boxes] + ["Temperature unit", "Type of Fluid", "Compute", "", ""])
check(focusable == expected, f"the focusable controls are {focusable}")

# A Compute typed as a person would, then the eight values read back through AT-SPI.
def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "20", *keys], check=True)


def typed(text):
    subprocess.run(["xdotool", "type", "--clearmodifiers", "--delay", "10", text], check=True)


# What the boxes say as they are typed in: the caret's news reaches the reader from the fluid
# box's edit field too, once its focus has.
heard = []


def hear(event):
    heard.append(event.source)


pyatspi.Registry.registerEventListener(hear, "object:text-caret-moved")


def pump_until(condition, seconds=10):
    # The listener is called from the default main context, which nothing else here runs.
    from gi.repository import GLib

    deadline = time.monotonic() + seconds
    while not condition() and time.monotonic() < deadline:
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.05)
    return condition()


def in_fluid_box(source):
    try:
        return source is not None and "Type of Fluid" in (source.name, source.parent.name)
    except Exception:
        return False  # an object gone since its event


key("Tab")
key("ctrl+a")
typed("300")
key("Tab")
key("ctrl+a")
typed("Water")
check(pump_until(lambda: any(in_fluid_box(s) for s in heard)),
      "typing in the fluid box tells the reader where the caret is")
pyatspi.Registry.deregisterEventListener(hear, "object:text-caret-moved")
key("Tab", "space")
results = ["996.0883367", "8.3283397e-4", "8.3610453e-7", "4.0716599e3",
           "0.6149716", "5.5141032", "1.5163019e-7", "2.7608439e-4"]
shown = []
for _ in range(50):
    shown = [text_of(by_name[name]) if name in by_name else None for name, _, _ in boxes[1:]]
    if shown == results:
        break
    time.sleep(0.1)
check(shown == results, f"after Compute the boxes read {shown}")
# One run of attributes spans each whole text, from any offset in it: a reader that joins the
# runs it is given reads the text to its last character.
for name, _, _ in boxes:
    text = by_name[name].queryText()
    n = text.characterCount
    runs = [tuple(text.getAttributeRun(i, False)[1:]) for i in (0, n // 2, n)]
    check(runs == [(0, n)] * 3, f"{name!r}: the attribute runs are {runs}, not (0, {n})")
# A reader's edits go through the box's limits as typing does: a text longer than any
# temperature is refused whole, and an offset beyond the end is taken at the end.
temperature = by_name["Temperature"]
temperature.queryEditableText().setTextContents("1" * 301)
check(text_of(temperature) == "300", f"a 301-character text was taken: {text_of(temperature)[:20]!r}")
temperature.queryEditableText().insertText(1000, "5", 1)
check(text_of(temperature) == "3005", f"an insertion past the end gave {text_of(temperature)!r}")
fluid = by_name.get("Type of Fluid")
check(fluid is not None and fluid.name == "Type of Fluid", "the fluid box keeps its name")
if fluid is not None:
    field = [c for c in fluid if c.getRoleName() == "text"]
    check(field and text_of(field[0]) == "Water", "the fluid box shows Water")

# Its list opened and closed from the keyboard, the fluid box says whether it is expanded.
if fluid is not None:
    key("shift+Tab")
    check(pump_until(lambda: has(fluid, pyatspi.STATE_FOCUSED)), "shift+Tab from Compute is the fluid box")
    check(has(fluid, pyatspi.STATE_EXPANDABLE) and not has(fluid, pyatspi.STATE_EXPANDED),
          "the fluid box is expandable and closed")
    key("alt+Down")
    check(pump_until(lambda: has(fluid, pyatspi.STATE_EXPANDED)), "the open list expands the box")
    key("Escape")
    check(pump_until(lambda: not has(fluid, pyatspi.STATE_EXPANDED)), "the closed list does not")

for f in failures:
    print("FAIL:", f)
print(f"{1 if not failures else 0} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
