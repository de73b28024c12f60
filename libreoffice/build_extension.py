"""Builds calvoro.oxt, the LibreOffice extension of the Calc functions.

The Function Wizard's texts (CalcAddIns.xcu) are written here from the module's catalogues,
so the fluids and properties they list are the module's own.
Usage: build_extension.py OUT.oxt TYPES.rdb VERSION [UNPACKED-DIR]   (module on PYTHONPATH)
UNPACKED-DIR receives the same files as a folder, as LibreOffice's bundled extensions lie.
"""

import pathlib
import sys
import zipfile
from xml.sax.saxutils import escape

import calvoro
from calvoro import _core

HERE = pathlib.Path(__file__).resolve().parent
IMPLEMENTATION = "org.calvoro.calc.Calvoro"

FLUIDS = ", ".join(f.short_name for f in calvoro.fluids())
KEYS = ", ".join(calvoro.property_keys())
ARGUMENTS = {
    "fluid": ("fluid", f"A fluid: {FLUIDS}, or its name as the Calvoro window lists it."),
    "temperature": ("temperature", "A temperature, or a range or array of them: the result "
                    "has its shape."),
    "unit": ("unit", "The temperature's unit: K, C, F or R (or kelvin, celsius, degC, °F ...)."),
    "key": ("property", f"The property: {KEYS}."),
    "mode": ("mode", 'Optional: "nan" leaves a point outside the fluid\'s interval empty '
             "instead of an error."),
}
FUNCTIONS = {
    "calvoro": ("CALVORO", "The property of a fluid at a temperature, in SI units: the "
                "number of the Calvoro window.", ["fluid", "temperature", "unit", "key", "mode"]),
    "calvorotext": ("CALVOROTEXT", "The Calvoro window's text of the property of a fluid at a "
                    "temperature.", ["fluid", "temperature", "unit", "key", "mode"]),
    "calvorounits": ("CALVOROUNITS", "The SI unit of a property, as the tables write it.",
                     ["key"]),
}


def text(name, value):
    return f'<prop oor:name="{name}"><value xml:lang="en-US">{escape(value)}</value></prop>'


def addins():
    functions = []
    for method, (display, description, arguments) in FUNCTIONS.items():
        parameters = "".join(
            f'<node oor:name="{a}" oor:op="replace">{text("DisplayName", ARGUMENTS[a][0])}'
            f'{text("Description", ARGUMENTS[a][1])}</node>' for a in arguments)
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
    out, types, version = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
    members = {
        "META-INF/manifest.xml": (HERE / "META-INF" / "manifest.xml").read_bytes(),
        "description.xml": (HERE / "description.xml").read_text().replace(
            "@PROJECT_VERSION@", version).encode(),
        "calvoro_calc.py": (HERE / "calvoro_calc.py").read_bytes(),
        "calvoro.rdb": types.read_bytes(),
        "CalcAddIns.xcu": addins().encode(),
    }
    if len(sys.argv) > 4:
        for name, data in members.items():
            path = pathlib.Path(sys.argv[4], name)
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
