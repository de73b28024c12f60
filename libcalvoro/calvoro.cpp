// libcalvoro: the C interface over the core. Each function checks its arguments, then runs the
// core's own steps (evaluateMany, simplify, the catalogues), so a value never comes from code
// of its own. No exception leaves: each becomes a status.

#include "libcalvoro/calvoro.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/lookup.h"
#include "calc/properties.h"
#include "calc/temperature_units.h"
#include "calvoro/version.h"
#include "present/simplify.h"
#include "present/table_columns.h"

using namespace calvoro;

// What libcalvoro.so.1 promises a compiled caller: the nine quantities, in this order, written
// by every computing call. A new property in the catalogue would change the layout of every
// caller's block under the same SONAME, overwriting the memory after it.
static_assert(kQuantities == CALVORO_QUANTITY_COUNT && kProperties.size() == CALVORO_PROPERTY_COUNT,
              "a new property changes what libcalvoro.so.1 writes: keep its nine quantities and "
              "give the new one functions of its own, or raise the SONAME");
// Only the eight properties are listed, in catalogue order: T is quantity 0 and has no row in
// kProperties, so keys[i] is quantity 1 + i. A row swapped or renamed stops the build here, where
// the count above would still match.
static_assert(
    [] {
      constexpr std::string_view keys[] = {"rho", "mu", "nu", "cp", "k", "Pr", "alpha", "beta"};
      for (std::size_t i = 0; i < std::size(keys); ++i) {
        if (kProperties[i].key != keys[i]) return false;
      }
      return true;
    }(),
    "the order of libcalvoro.so.1's quantities is fixed");
// The header spells its numbers out, so they can drift from the core's. The packed number is
// checked as well as its parts: 1 * 1000000 + 2 * 1000 + 0 = 1002000.
static_assert(CALVORO_VERSION_MAJOR == kVersionMajor && CALVORO_VERSION_MINOR == kVersionMinor &&
                  CALVORO_VERSION_PATCH == kVersionPatch &&
                  CALVORO_VERSION_NUMBER ==
                      kVersionMajor * 1000000 + kVersionMinor * 1000 + kVersionPatch,
              "calvoro.h's version is the project's");

namespace {

// Null stands for an index past the table, and callers test for it before any use. The index is
// unsigned, so a -1 from a C caller arrives as a huge value and fails the same comparison.
const FluidEntry* fluidAt(std::size_t fluid) {
  return fluid < kFluidTable.size() ? kFluidTable[fluid] : nullptr;
}

// The catalogues' texts are string literals, so each view's data ends in a NUL.
const char* text(std::string_view literal) {
  return literal.data();
}

bool validMode(int mode) {
  return mode == CALVORO_REFUSE || mode == CALVORO_NAN;
}

// The arguments every compute call checks first, in this order; `most` is the largest n
// whose arrays can exist: no object is larger than PTRDIFF_MAX bytes.
calvoro_status checkCall(std::size_t fluid, std::size_t unit, int mode, std::size_t n,
                         std::size_t most) {
  if (!fluidAt(fluid)) return CALVORO_UNKNOWN_FLUID;
  if (unit >= kUnitList.size()) return CALVORO_UNKNOWN_UNIT;
  if (!validMode(mode)) return CALVORO_BAD_MODE;
  // n equal to `most` still passes. Past this test n * sizeof(double) stays within PTRDIFF_MAX,
  // which overlap relies on when it computes a length in bytes.
  if (n > most) return CALVORO_TOO_MANY_POINTS;
  return CALVORO_OK;
}

// Whether n doubles from `a` and n from `b` share memory. Compared as addresses, which is
// defined for unrelated arrays.
bool overlap(const double* a, const double* b, std::size_t n) {
  const auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
  const std::uintptr_t bytes = n * sizeof(double);
  // Both ranges are half-open, so arrays that merely touch do not count. With n = 3 (24 bytes) and
  // a at 1000, b at 1024 gives 1024 < 1024, no overlap; b at 1016 shares one double and does.
  return x < y + bytes && y < x + bytes;
}

// A text into the caller's buffer, as calvoro_text documents it.
calvoro_status copyText(std::string_view shown, char* buffer, std::size_t size,
                        std::size_t* needed) {
  // Set before any test can return, so that a caller whose buffer is missing or too small still
  // learns the length.
  if (needed) *needed = shown.size() + 1;
  // Tested before the pointer: a NULL buffer of size 0 is a question about the length, not a
  // NULL_POINTER error.
  if (size == 0) return CALVORO_BUFFER_TOO_SMALL;
  if (!buffer) return CALVORO_NULL_POINTER;
  // size is at least 1 here, so the NUL fits. "996.0883367" has 11 characters and needs 12 bytes:
  // a buffer of 11 gets an empty text, never a truncated number that could be taken for the value.
  if (size < shown.size() + 1) {
    buffer[0] = '\0';
    return CALVORO_BUFFER_TOO_SMALL;
  }
  std::memcpy(buffer, shown.data(), shown.size());
  buffer[shown.size()] = '\0';
  return CALVORO_OK;
}

// Runs a body that may allocate. Only std::bad_alloc is turned into a status; because of noexcept,
// any other exception would end the process through std::terminate, so a body that can throw
// another type needs a catch of its own here.
template <typename Body>
calvoro_status guarded(Body body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return CALVORO_NO_MEMORY;
  }
}

}  // namespace

extern "C" {

const char* calvoro_version(int* major, int* minor, int* patch) {
  if (major) *major = kVersionMajor;
  if (minor) *minor = kVersionMinor;
  if (patch) *patch = kVersionPatch;
  return kVersion;
}

int calvoro_version_number(void) {
  return CALVORO_VERSION_NUMBER;
}

const char* calvoro_status_text(int status) {
  switch (status) {
    case CALVORO_OK:
      return "No error.";
    case CALVORO_UNKNOWN_FLUID:
      return "No fluid has that index or name.";
    case CALVORO_UNKNOWN_UNIT:
      return "No temperature unit has that index or name.";
    case CALVORO_UNKNOWN_PROPERTY:
      return "No property has that index or key.";
    case CALVORO_NULL_POINTER:
      return "A pointer that must not be NULL is NULL.";
    case CALVORO_BUFFER_TOO_SMALL:
      return "The buffer is too small for the text.";
    case CALVORO_OUT_OF_RANGE:
      return "A temperature lies outside the fluid's interval.";
    case CALVORO_BAD_MODE:
      return "The out-of-range mode is neither CALVORO_REFUSE nor CALVORO_NAN.";
    case CALVORO_NO_MEMORY:
      return "Memory could not be had.";
    case CALVORO_TOO_MANY_POINTS:
      return "More points than any array of doubles can hold.";
  }
  // The switch runs on an int, so a compiler does not point out an enumerator without a case: a
  // new status needs its sentence above, or it falls through to this one.
  return "Unknown status.";
}

size_t calvoro_fluid_count(void) {
  return kFluidTable.size();
}

calvoro_status calvoro_fluid_find(const char* name, size_t* fluid) {
  if (!name || !fluid) return CALVORO_NULL_POINTER;
  return guarded([&] {
    const FluidEntry* found = findFluid(name);
    // findFluid gives an entry, not an index, so the table is searched for that same address. With
    // nothing found the loop does not start, and *fluid keeps its old value.
    for (std::size_t i = 0; found && i < kFluidTable.size(); ++i) {
      if (kFluidTable[i] == found) {
        *fluid = i;
        return CALVORO_OK;
      }
    }
    return CALVORO_UNKNOWN_FLUID;
  });
}

const char* calvoro_fluid_short_name(size_t fluid) {
  const FluidEntry* f = fluidAt(fluid);
  return f ? text(f->shortName) : nullptr;
}

const char* calvoro_fluid_name(size_t fluid) {
  const FluidEntry* f = fluidAt(fluid);
  return f ? text(f->text) : nullptr;
}

calvoro_status calvoro_fluid_interval(size_t fluid, double* low, double* high) {
  const FluidEntry* f = fluidAt(fluid);
  if (!f) return CALVORO_UNKNOWN_FLUID;
  if (!low || !high) return CALVORO_NULL_POINTER;
  *low = f->low;
  *high = f->high;
  return CALVORO_OK;
}

size_t calvoro_unit_count(void) {
  return kUnitList.size();
}

const char* calvoro_unit_name(size_t unit) {
  return unit < kUnitList.size() ? text(kUnitList[unit]) : nullptr;
}

calvoro_status calvoro_unit_find(const char* name, size_t* unit) {
  if (!name || !unit) return CALVORO_NULL_POINTER;
  return guarded([&] {
    const auto found = findUnit(name);
    for (std::size_t i = 0; found && i < kUnitList.size(); ++i) {
      // Units are compared by value, unlike the fluids' addresses above.
      if (kUnitList[i] == *found) {
        *unit = i;
        return CALVORO_OK;
      }
    }
    return CALVORO_UNKNOWN_UNIT;
  });
}

size_t calvoro_property_count(void) {
  return CALVORO_PROPERTY_COUNT;
}

size_t calvoro_quantity_count(void) {
  return CALVORO_QUANTITY_COUNT;
}

const char* calvoro_property_key(size_t property) {
  // Takes a property's index, not a quantity's: 0 is "rho" here, while rho is quantity 1 of a
  // block.
  return property < kProperties.size() ? text(kProperties[property].key) : nullptr;
}

const char* calvoro_property_name(size_t property) {
  return property < kProperties.size() ? text(kProperties[property].name) : nullptr;
}

const char* calvoro_property_unit(size_t property) {
  return property < kProperties.size() ? text(kProperties[property].unit) : nullptr;
}

calvoro_status calvoro_property_find(const char* key, size_t* property) {
  if (!key || !property) return CALVORO_NULL_POINTER;
  for (std::size_t i = 0; i < kProperties.size(); ++i) {
    if (kProperties[i].key == key) {
      *property = i;
      return CALVORO_OK;
    }
  }
  return CALVORO_UNKNOWN_PROPERTY;
}

calvoro_status calvoro_compute_columns(size_t fluid, size_t unit, const double* t, size_t n,
                                       double* const* columns, int out_of_range, size_t* refused) {
  if (const calvoro_status status =
          checkCall(fluid, unit, out_of_range, n, PTRDIFF_MAX / sizeof(double))) {
    return status;
  }
  // Placed after the checks of fluid, unit and mode but before those of the pointers, so an empty
  // call may pass NULL throughout and still has a wrong index reported.
  if (n == 0) {
    if (refused) *refused = 0;
    return CALVORO_OK;
  }
  if (!columns || !t) return CALVORO_NULL_POINTER;
  const FluidEntry* f = fluidAt(fluid);
  const TemperatureUnit u = unitOf(kUnitList[unit]);

  std::array<double*, kQuantities> into{};
  // All nine pointers are read, whether wanted or not, so a shorter `columns` array would be read
  // past its end.
  for (std::size_t q = 0; q < kQuantities; ++q) into[q] = columns[q];
  const auto all = quantityColumns(into);
  // Only the quantities asked for are written, and so only those are computed.
  std::array<Column, kQuantities> wanted{};
  std::size_t count = 0;
  bool inPlace = false;
  for (const Column& c : all) {
    if (!c.values) continue;
    wanted[count++] = c;
    // Unwanted columns were skipped above, so a copy is made only if a column that will be written
    // shares memory with t.
    inPlace = inPlace || overlap(c.values, t, n);
  }
  const std::span<const Column> chosen(wanted.data(), count);

  return guarded([&] {
    // Temperatures that the results would overwrite before they are read are read from a
    // copy.
    std::vector<double> copy;
    // Done inside guarded because the copy may run out of memory. t is captured by reference, so
    // both branches below read the copy, which lives until the body returns.
    if (inPlace) {
      copy.assign(t, t + n);
      t = copy.data();
    }
    if (out_of_range == CALVORO_REFUSE) {
      // The count of points done is also the index of the first one refused: water at {300, 400} K
      // gives done = 1, and 400 is t[1].
      const std::size_t done = evaluateMany(*f, u, t, n, chosen, Refusal::Stop);
      if (refused) *refused = done;
      return done == n ? CALVORO_OK : CALVORO_OUT_OF_RANGE;
    }
    // NaN mode does not stop, so the first point outside is looked for separately, and only if the
    // caller asks. Water at {300, 400, 350} K gives 1, yet all three points are written and the
    // status is CALVORO_OK.
    if (refused) {
      std::size_t first = 0;
      while (first < n && accepts(*f, toKelvin(t[first], u))) ++first;
      *refused = first;
    }
    evaluateMany(*f, u, t, n, chosen, Refusal::NaN);
    return CALVORO_OK;
  });
}

calvoro_status calvoro_compute(size_t fluid, size_t unit, const double* t, size_t n, double* block,
                               int out_of_range, size_t* refused) {
  // The bound is nine times tighter than for separate columns, since one block holds all
  // quantities; it also keeps q * n below from overflowing.
  if (const calvoro_status status =
          checkCall(fluid, unit, out_of_range, n, PTRDIFF_MAX / (kQuantities * sizeof(double)))) {
    return status;
  }
  // A NULL block has to be caught here: passed on, it would become nine NULL columns, which mean
  // "nothing wanted" and not an error.
  if (n != 0 && (!block || !t)) return CALVORO_NULL_POINTER;
  std::array<double*, kQuantities> columns{};
  // With n = 3, quantity 2 starts at block + 6 and its point 1 is block[7]. A NULL block, possible
  // only when n is 0, leaves the columns NULL.
  for (std::size_t q = 0; q < kQuantities && block; ++q) columns[q] = block + q * n;
  return calvoro_compute_columns(fluid, unit, t, n, columns.data(), out_of_range, refused);
}

calvoro_status calvoro_compute_one(size_t fluid, size_t unit, double t, double* values) {
  // The mode and the count are constants that pass, so only the fluid or the unit can fail here,
  // ahead of the test of `values`.
  if (const calvoro_status status = checkCall(fluid, unit, CALVORO_REFUSE, 1, 1)) return status;
  if (!values) return CALVORO_NULL_POINTER;
  std::array<double, kQuantities> point{};
  std::array<double*, kQuantities> columns{};
  for (std::size_t q = 0; q < kQuantities; ++q) columns[q] = &point[q];
  const calvoro_status status =
      calvoro_compute_columns(fluid, unit, &t, 1, columns.data(), CALVORO_REFUSE, nullptr);
  // The results went to `point` first, so a refused temperature leaves the caller's `values` as
  // they were.
  if (status == CALVORO_OK) std::memcpy(values, point.data(), sizeof point);
  return status;
}

calvoro_status calvoro_text(double value, char* buffer, size_t size, size_t* needed) {
  return guarded([&] { return copyText(simplifiedText(value), buffer, size, needed); });
}

calvoro_status calvoro_refusal_message(size_t fluid, size_t unit, double t, char* buffer,
                                       size_t size, size_t* needed) {
  const FluidEntry* f = fluidAt(fluid);
  if (!f) return CALVORO_UNKNOWN_FLUID;
  if (unit >= kUnitList.size()) return CALVORO_UNKNOWN_UNIT;
  return guarded([&] {
    const bool refusedHere = !accepts(*f, toKelvin(t, unitOf(kUnitList[unit])));
    // An accepted temperature gives an empty text, which still needs one byte for its NUL.
    // CALVORO_OK therefore means that the text was written, not that t was refused; the caller
    // tells the two apart by the text.
    return copyText(refusedHere ? outOfRangeMessage(*f) : std::string(), buffer, size, needed);
  });
}

}  // extern "C"
