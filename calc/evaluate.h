#pragma once

// The steps of a compute command that every front end shares. The window's Command1_Click and
// fluid routines run them on the texts of its boxes; the Python module runs them on arrays,
// one temperature at a time. So a double never comes from two pieces of code.

#include <string>
#include <string_view>

#include "calc/calc_state.h"

struct FluidEntry;

enum class TemperatureUnit { Celsius, Fahrenheit, Rankine, Kelvin };

// The first unit text that equals `unitText` whole; any other text, "Kelvin" among them, is
// kelvin.
TemperatureUnit unitOf(std::string_view unitText);
double toKelvin(double v, TemperatureUnit unit);

// T05, T15, T2 and T25 from the record's T.
void formPowers(CalcState& s);

// The fluid's open interval: both ends excluded, and a T that is not a number is outside.
bool accepts(const FluidEntry& fluid, double T);

// The eight properties from T and its powers, for a T that the fluid accepts.
void evaluateProperties(const FluidEntry& fluid, CalcState& s);

// What the window says when a fluid refuses T; "betwen" is the message's own spelling.
std::string outOfRangeMessage(std::string_view lowText, std::string_view highText);
