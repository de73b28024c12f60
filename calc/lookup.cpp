#include "calc/lookup.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "calc/fluids.h"
#include "calc/properties.h"
#include "calc/temperature_text.h"
#include "calc/temperature_units.h"
#include "calc/words.h"

namespace calvoro {

namespace {

// The candidate nearest a name that matched none, within two typing slips: each candidate is
// offered with its distance from the name, without its blanks and in lower case.
class Nearest {
 public:
  explicit Nearest(std::string_view name) : wanted_(lowerCase(trimBlanks(name))) {}

  // Names far longer than any candidate are no slip of the keyboard; they need no distance.
  bool worthMeasuring() const { return wanted_.size() <= 64; }
  std::size_t distanceTo(std::string_view candidate) const {
    return editDistance(wanted_, lowerCase(candidate));
  }
  void offer(std::size_t distance, std::string_view candidate) {
    if (distance < bestDistance_) {
      bestDistance_ = distance;
      best_ = candidate;
    }
  }
  std::optional<std::string_view> best() const { return best_; }

 private:
  std::string wanted_;
  std::size_t bestDistance_ = 3;
  std::optional<std::string_view> best_;
};

}  // namespace

const FluidEntry* findFluid(std::string_view name) {
  name = trimBlanks(name);
  for (const FluidEntry* f : kFluidTable) {
    if (sameIgnoringCase(name, f->shortName) || sameIgnoringCase(name, f->text)) return f;
  }
  return nullptr;
}

std::optional<std::string_view> closestFluidName(std::string_view name) {
  Nearest nearest(name);
  if (!nearest.worthMeasuring()) return std::nullopt;
  for (const FluidEntry* f : kFluidTable) {
    nearest.offer(std::min(nearest.distanceTo(f->shortName), nearest.distanceTo(f->text)),
                  f->shortName);
  }
  return nearest.best();
}

namespace {

// Kelvin first: the default, looked up on every call of the module. Written as a user reads
// them, and compared in any letter case.
constexpr UnitSpelling kSpellings[] = {
    {"K", kKelvin},     {"C", kCelsius},       {"degC", kCelsius},  {"°C", kCelsius},
    {"F", kFahrenheit}, {"degF", kFahrenheit}, {"°F", kFahrenheit}, {"R", kRankine},
    {"degR", kRankine}, {"°R", kRankine},
};

}  // namespace

const std::span<const UnitSpelling> kUnitSpellings = kSpellings;

std::vector<std::string_view> spellingsOf(std::string_view unitText) {
  std::vector<std::string_view> spellings;
  for (const UnitSpelling& u : kUnitSpellings) {
    if (u.text == unitText) spellings.push_back(u.spelling);
  }
  return spellings;
}

std::optional<std::string_view> findUnit(std::string_view name) {
  const std::string_view wanted = trimBlanks(name);
  for (const UnitSpelling& u : kUnitSpellings) {
    if (sameIgnoringCase(wanted, u.spelling) || sameIgnoringCase(wanted, u.text)) return u.text;
  }
  return std::nullopt;
}

std::optional<std::string> closestUnitName(std::string_view name) {
  Nearest nearest(name);
  if (!nearest.worthMeasuring()) return std::nullopt;
  // Against the names and UDUNITS-2's spellings, not the letters: one slip from a letter is
  // any word of one or two letters, no slip of the keyboard.
  const auto consider = [&](std::string_view candidate) {
    if (const std::size_t d = nearest.distanceTo(candidate); d < candidate.size() - 1) {
      nearest.offer(d, candidate);
    }
  };
  for (std::string_view text : kUnitList) consider(text);
  for (const UnitSpelling& u : kUnitSpellings) {
    if (u.spelling.starts_with("deg")) consider(u.spelling);
  }
  const auto best = nearest.best();
  return best ? std::optional(lowerCase(*best)) : std::nullopt;
}

const PropertyRow* findProperty(std::string_view name) {
  name = trimBlanks(name);
  for (const PropertyRow& p : kProperties) {
    if (sameIgnoringCase(name, p.key)) return &p;
  }
  return nullptr;
}

std::optional<std::string_view> closestPropertyKey(std::string_view name) {
  Nearest nearest(name);
  if (!nearest.worthMeasuring()) return std::nullopt;
  for (const PropertyRow& p : kProperties) {
    // One slip from a key of one or two letters is any short word: no slip of the keyboard.
    if (const std::size_t d = nearest.distanceTo(p.key); d < p.key.size()) nearest.offer(d, p.key);
  }
  return nearest.best();
}

namespace {

std::string nearestOrStop(const std::optional<std::string_view>& near) {
  return near ? ", did you mean " + singleQuoted(*near) + "?" : std::string(".");
}

// 'K', 'C', 'F', 'R', 'kelvin', 'celsius', 'fahrenheit', 'rankine', or 'degC', '°C', ...: the
// letters, the window's texts lowered, then the other spellings.
std::string validUnits() {
  std::string letters, names, others;
  for (const UnitSpelling& u : kUnitSpellings) {
    std::string& list = u.spelling.size() == 1 ? letters : others;
    list += (list.empty() ? "" : ", ") + singleQuoted(u.spelling);
    const std::string name = singleQuoted(lowerCase(u.text));
    if (names.find(name) == std::string::npos) names += (names.empty() ? "" : ", ") + name;
  }
  return letters + ", " + names + ", or " + others;
}

}  // namespace

std::string unknownFluidMessage(std::string_view name, std::string_view orElse) {
  std::string message =
      "unknown fluid " + singleQuoted(name) + nearestOrStop(closestFluidName(name));
  const char* separator = " Valid: ";
  for (const FluidEntry* f : kFluidTable) {
    message += separator + singleQuoted(f->shortName);
    separator = ", ";
  }
  return message + ", or " + std::string(orElse) + ".";
}

std::string unknownUnitMessage(std::string_view shown, std::string_view typed) {
  const std::optional<std::string> near = closestUnitName(typed);
  return "unknown unit " + std::string(shown) +
         nearestOrStop(near ? std::optional<std::string_view>(*near) : std::nullopt) +
         " Valid: " + validUnits() + ", in any letter case.";
}

std::string unknownPropertyMessage(std::string_view name) {
  std::string valid;
  for (const PropertyRow& p : kProperties)
    valid += (valid.empty() ? "" : ", ") + singleQuoted(p.key);
  return "unknown property " + singleQuoted(name) + nearestOrStop(closestPropertyKey(name)) +
         " Valid: " + valid + ", in any letter case.";
}

}  // namespace calvoro
