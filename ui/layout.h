#pragma once

// The window's controls as data: kind, container, twips geometry, caption and the name a
// screen reader says. Form1 walks this table in order, so a later row lies on top of an
// earlier one where they overlap (Text2 over Label3, each box over the end of its caption).

#include <string_view>
#include <utility>

namespace calvoro {

enum class ControlKind { Label, TextBox, Combo, Button, Frame, Picture, Credits };

struct ControlRow {
  const char* name;
  ControlKind kind;
  const char* parent;  // nullptr: the window's client area
  int left;            // twips, from the container's top-left corner
  int top;
  int width;
  int height;
  const char* caption;         // label and button captions, frame titles, initial texts
  const char* accessibleName;  // nullptr where the caption says it already
  const char* description;     // what a screen reader adds: the unit in words
};

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kClientWidth = 7305;  // twips
inline constexpr int kClientHeight = 6510;

// The captions and names are the window's own texts, kept exactly as they stand: "Speciefic
// Heat:", "Conducitivty:" and the units "Kg/m^3", "Kg/m*s" and "J/Kg*K" are spelt so on purpose.
// Do not correct them.
// clang-format off
inline constexpr ControlRow kLayout[] = {
  {"Label1",   ControlKind::Label,   nullptr,  120,  120, 1935,  255, "Temperature:", nullptr, nullptr},
  {"Text1",    ControlKind::TextBox, nullptr, 1200,  120, 1095,  285, "25", "Temperature", "in the unit chosen in the Temperature unit box"},
  {"Combo1",   ControlKind::Combo,   nullptr, 2400,  120,  975,  315, "Kelvin", "Temperature unit", nullptr},
  {"Label2",   ControlKind::Label,   nullptr,  120,  600, 1455,  255, "Type of Fluid:", nullptr, nullptr},
  {"Combo2",   ControlKind::Combo,   nullptr, 1200,  600, 2175,  315, "Select the type of fluid", "Type of Fluid", nullptr},
  {"Command1", ControlKind::Button,  nullptr,  240, 1080, 3015,  375, "Compute", nullptr, nullptr},
  {"Frame2",   ControlKind::Frame,   nullptr, 3600,    0, 3495, 1575, "", nullptr, nullptr},
  {"Label3",   ControlKind::Label,   "Frame2", 120,  240, 3255, 1095, "", nullptr, nullptr},
  {"Text2",    ControlKind::Credits, "Frame2", 120,  240, 3255, 1215, nullptr, nullptr, nullptr},
  {"Image1",   ControlKind::Picture, nullptr,  120, 1680, 6990, 1245, nullptr, "Calvoro banner", nullptr},
  {"Frame1",   ControlKind::Frame,   nullptr,  120, 3000, 6975, 3375, "Result", nullptr, nullptr},
  {"Label4",   ControlKind::Label,   "Frame1", 120,  360, 2415, 255, "Density:", nullptr, nullptr},
  {"Text3",    ControlKind::TextBox, "Frame1", 2640, 360, 2175, 285, "", "Density, Kg/m^3", "kilograms per cubic metre"},
  {"Label12",  ControlKind::Label,   "Frame1", 4920, 360,  975, 255, "Kg/m^3", nullptr, nullptr},
  {"Label5",   ControlKind::Label,   "Frame1", 120,  720, 1335, 255, "Dynamic Viscosity:", nullptr, nullptr},
  {"Text4",    ControlKind::TextBox, "Frame1", 2640, 720, 2175, 285, "", "Dynamic Viscosity, Kg/m*s", "kilograms per metre second"},
  {"Label13",  ControlKind::Label,   "Frame1", 4920, 720,  855, 255, "Kg/m*s", nullptr, nullptr},
  {"Label6",   ControlKind::Label,   "Frame1", 120, 1080, 1455, 255, "Kinematic Viscosity:", nullptr, nullptr},
  {"Text5",    ControlKind::TextBox, "Frame1", 2640, 1080, 2175, 285, "", "Kinematic Viscosity, m^2/s", "square metres per second"},
  {"Label14",  ControlKind::Label,   "Frame1", 4920, 1080, 975, 255, "m^2/s", nullptr, nullptr},
  {"Label7",   ControlKind::Label,   "Frame1", 120, 1440, 1455, 255, "Speciefic Heat:", nullptr, nullptr},
  {"Text6",    ControlKind::TextBox, "Frame1", 2640, 1440, 2175, 285, "", "Speciefic Heat, J/Kg*K", "joules per kilogram kelvin"},
  {"Label15",  ControlKind::Label,   "Frame1", 4920, 1440, 735, 255, "J/Kg*K", nullptr, nullptr},
  {"Label8",   ControlKind::Label,   "Frame1", 120, 1800, 2775, 255, "Conducitivty:", nullptr, nullptr},
  {"Text7",    ControlKind::TextBox, "Frame1", 2640, 1800, 2175, 285, "", "Conducitivty, W/m*K", "watts per metre kelvin"},
  {"Label16",  ControlKind::Label,   "Frame1", 4920, 1800, 975, 255, "W/m*K", nullptr, nullptr},
  {"Label9",   ControlKind::Label,   "Frame1", 120, 2160, 2535, 255, "Prandtl Number:", nullptr, nullptr},
  {"Text8",    ControlKind::TextBox, "Frame1", 2640, 2160, 2175, 285, "", "Prandtl Number", "no unit"},
  {"Label10",  ControlKind::Label,   "Frame1", 120, 2520, 2655, 255, "Thermal Diffusivity:", nullptr, nullptr},
  {"Text9",    ControlKind::TextBox, "Frame1", 2640, 2520, 2175, 285, "", "Thermal Diffusivity, m^2/s", "square metres per second"},
  {"Label18",  ControlKind::Label,   "Frame1", 4920, 2520, 855, 255, "m^2/s", nullptr, nullptr},
  {"Label11",  ControlKind::Label,   "Frame1", 120, 2880, 2535, 255, "Thermal Expansion Coefficient:", nullptr, nullptr},
  {"Text10",   ControlKind::TextBox, "Frame1", 2640, 2880, 2175, 285, "", "Thermal Expansion Coefficient, 1/K", "per kelvin"},
  {"Label19",  ControlKind::Label,   "Frame1", 4920, 2880, 855, 255, "1/K", nullptr, nullptr},
};
// clang-format on

// The row of the control of this name; nullptr where the layout has none.
constexpr const ControlRow* layoutRow(std::string_view name) {
  for (const ControlRow& c : kLayout) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

// The unit box lists calc/temperature_units.h's kUnitList, the fluid box the fluid table's texts, each in
// its order.

// The captions that name a box, and the box each names.
inline constexpr std::pair<const char*, const char*> kCaptions[] = {
    {"Label1", "Text1"},  {"Label2", "Combo2"},  {"Label4", "Text3"}, {"Label5", "Text4"},
    {"Label6", "Text5"},  {"Label7", "Text6"},   {"Label8", "Text7"}, {"Label9", "Text8"},
    {"Label10", "Text9"}, {"Label11", "Text10"},
};

// The longest texts the boxes take: a temperature, or anything typed into a result box, has
// no use for more than a few hundred characters, a unit or fluid name for more than a hundred.
inline constexpr int kLongestTemperature = 300;
inline constexpr int kLongestName = 100;

// The keyboard order; everything else takes no focus.
inline constexpr const char* kTabOrder[] = {"Combo1", "Text1", "Combo2", "Command1",
                                            "Text3",  "Text4", "Text5",  "Text6",
                                            "Text7",  "Text8", "Text9",  "Text10"};

}  // namespace calvoro
