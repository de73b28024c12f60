"""Builds calvoro.oxt, the LibreOffice extension of the Calc functions.

The Function Wizard's texts (CalcAddIns.xcu) are written here from the module's catalogues,
so the fluids, intervals, units and properties they list are the module's own, in English and
in German; LibreOffice shows English where the office's language has no text.
Usage: build_extension.py OUT.oxt TYPES.rdb COMPONENT.so VERSION [UNPACKED-DIR]
(the module on PYTHONPATH)
UNPACKED-DIR receives the same files as a folder, as LibreOffice's bundled extensions lie.
"""

import pathlib
import sys
import zipfile
from decimal import Decimal
from xml.sax.saxutils import escape

import calvoro
from calvoro import _core

HERE = pathlib.Path(__file__).resolve().parent
IMPLEMENTATION = "org.calvoro.calc.Calvoro"

LANGUAGES = ("en-US", "de")  # English first: the fallback of every other language


def kelvin(bound):
    """A bound in kelvin as the window's message writes it: 200, 273.16."""
    return format(bound, ".15g")


def celsius(bound):
    """A bound in °C, exactly from its decimal text in kelvin: 273.16 K is 0.01 °C."""
    return str(Decimal(kelvin(bound)) - Decimal("273.15"))


def intervals(word_and):
    """Each fluid by its short name, with its open interval in K and in °C."""
    return "; ".join(f"{f.short_name} {kelvin(f.low)} {word_and} {kelvin(f.high)} K "
                     f"({celsius(f.low)} {word_and} {celsius(f.high)} °C)"
                     for f in calvoro.fluids())


# The units as the core's lookup spells them, kelvin, the default, first.
UNITS = sorted(_core.unit_spellings(), key=lambda unit: unit[0] != "Kelvin")
LETTERS = [spellings[0] for _, spellings in UNITS]
OTHERS = [s for _, spellings in UNITS for s in spellings[1:]]


def unit_text(word_or):
    return (", ".join(LETTERS[:-1]) + f" {word_or} " + LETTERS[-1] + f" ({word_or} "
            + ", ".join([text.lower() for text, _ in UNITS] + OTHERS[:2]) + " ...)")


# Each property's name in German; its key, unit and English name are the catalogue's. A new
# property without one stops the build.
GERMAN_NAMES = {
    "rho": "Dichte", "mu": "dynamische Viskosität", "nu": "kinematische Viskosität",
    "cp": "spezifische Wärmekapazität", "k": "Wärmeleitfähigkeit", "Pr": "Prandtl-Zahl",
    "alpha": "Temperaturleitfähigkeit", "beta": "Wärmeausdehnungskoeffizient",
}


def properties(german):
    rows = _core.property_table()  # (key, unit, name, symbol, in the window, default column)
    unnamed = [key for key, *_ in rows if key not in GERMAN_NAMES]
    if unnamed:
        sys.exit(f"build_extension.py: no German name for {', '.join(unnamed)}: add it to "
                 "GERMAN_NAMES")
    return ", ".join(f"{key} ({GERMAN_NAMES[key] if german else name}, {unit})"
                     for key, unit, name, *_ in rows)


# Each argument's name and description, in each language.
ARGUMENTS = {
    "fluid": {
        "en-US": ("fluid", f"The fluid, by its short name or its full name, and the open interval "
                  f"of temperatures where it is computed: {intervals('to')}."),
        "de": ("Fluid", f"Das Fluid, mit seinem kurzen oder vollen Namen, und das offene Intervall "
               f"der Temperaturen, in dem es berechnet wird: {intervals('bis')}."),
    },
    "temperature": {
        "en-US": ("temperature", "The temperature. A range gives the value in the formula's own "
                  "row or column; in an array formula, a range or an array gives a result of its "
                  "shape. An empty cell is 0, as in Calc's own functions."),
        "de": ("Temperatur", "Die Temperatur. Ein Bereich gibt den Wert in der Zeile oder Spalte "
               "der Formel; in einer Matrixformel gibt ein Bereich oder eine Matrix ein Ergebnis "
               "derselben Form. Eine leere Zelle ist 0, wie in den Funktionen von Calc."),
    },
    "unit": {
        "en-US": ("unit", f"The temperature's unit: {unit_text('or')}."),
        "de": ("Einheit", f"Die Einheit der Temperatur: {unit_text('oder')}."),
    },
    "key": {
        "en-US": ("property", f"The property, by its key: {properties(False)}."),
        "de": ("Größe", f"Die Stoffgröße, mit ihrem Schlüssel: {properties(True)}."),
    },
    "mode": {
        "en-US": ("mode", 'Optional: "nan" gives #N/A at a temperature outside the fluid\'s '
                  "interval, where otherwise the cell is an error (Err:502)."),
        "de": ("Modus", 'Optional: "nan" gibt #NV bei einer Temperatur außerhalb des Intervalls '
               "des Fluids, wo sonst die Zelle ein Fehler ist (Err:502)."),
    },
}
# Each function's name, description and arguments.
FUNCTIONS = {
    "calvoro": ("CALVORO", {
        "en-US": "The property of a fluid at a temperature and 101325 Pa, in SI units.",
        "de": "Eine Stoffgröße eines Fluids bei einer Temperatur und 101325 Pa, in SI-Einheiten.",
    }, ["fluid", "temperature", "unit", "key", "mode"]),
    "calvorotext": ("CALVOROTEXT", {
        "en-US": "The same value as CALVORO, as a text rounded to the digits Calvoro shows.",
        "de": "Derselbe Wert wie CALVORO, als Text, auf die Stellen gerundet, die Calvoro zeigt.",
    }, ["fluid", "temperature", "unit", "key", "mode"]),
    "calvorounits": ("CALVOROUNITS", {
        "en-US": "The SI unit of a property, in which CALVORO gives it.",
        "de": "Die SI-Einheit einer Stoffgröße, in der CALVORO sie gibt.",
    }, ["key"]),
    "calvoroerror": ("CALVOROERROR", {
        "en-US": "Why CALVORO gives an error (Err:502) for the same arguments: the message, or an "
                 "empty text where it gives a number.",
        "de": "Warum CALVORO mit denselben Argumenten einen Fehler (Err:502) gibt: die Meldung, "
              "oder ein leerer Text, wo es eine Zahl gibt.",
    }, ["fluid", "temperature", "unit", "key"]),
}


def text(name, values):
    """A property of the Wizard's texts, in each language: `values` maps a language to its
    text, or is one text for all."""
    if isinstance(values, str):
        values = dict.fromkeys(LANGUAGES, values)
    shown = "".join(f'<value xml:lang="{language}">{escape(values[language])}</value>'
                    for language in LANGUAGES)
    return f'<prop oor:name="{name}">{shown}</prop>'


def addins():
    functions = []
    for method, (display, description, arguments) in FUNCTIONS.items():
        parameters = "".join(
            f'<node oor:name="{a}" oor:op="replace">'
            f'{text("DisplayName", {lang: shown[0] for lang, shown in ARGUMENTS[a].items()})}'
            f'{text("Description", {lang: shown[1] for lang, shown in ARGUMENTS[a].items()})}'
            "</node>" for a in arguments)
        functions.append(
            f'<node oor:name="{method}" oor:op="replace">{text("DisplayName", display)}'
            f'{text("Description", description)}'
            '<prop oor:name="Category"><value>Add-In</value></prop>'
            f'{text("CompatibilityName", display)}'
            f'<node oor:name="Parameters">{parameters}</node></node>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<oor:component-data xmlns:oor="http://openoffice.org/2001/registry" '
            'xmlns:xs="http://www.w3.org/2001/XMLSchema" oor:name="CalcAddIns" '
            'oor:package="org.openoffice.Office">'
            f'<node oor:name="AddInInfo"><node oor:name="{IMPLEMENTATION}" oor:op="replace">'
            f'<node oor:name="AddInFunctions">{"".join(functions)}</node></node></node>'
            '</oor:component-data>\n')


def main():
    out, types, component = map(pathlib.Path, sys.argv[1:4])
    version = sys.argv[4]
    members = {
        "META-INF/manifest.xml": (HERE / "META-INF" / "manifest.xml").read_bytes(),
        "description.xml": (HERE / "description.xml").read_text().replace(
            "@PROJECT_VERSION@", version).encode(),
        "calvoro.components": (HERE / "calvoro.components").read_bytes(),
        component.name: component.read_bytes(),
        "calvoro.rdb": types.read_bytes(),
        "CalcAddIns.xcu": addins().encode(),
    }
    if len(sys.argv) > 5:
        for name, data in members.items():
            path = pathlib.Path(sys.argv[5], name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as oxt:
        for name, data in members.items():
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            oxt.writestr(info, data)


if __name__ == "__main__":
    main()
