/* What a program compiled against libcalvoro.so.1 has built into it, pinned by number: the
 * values of the enums and macros, and the index of every fluid, unit and quantity. Compiled
 * as C11 against the header and run against the library, so that a change to either fails,
 * though no function's signature changes. The numbers here are written again on purpose. */

#include <calvoro.h>
#include <stdio.h>
#include <string.h>

_Static_assert(CALVORO_OK == 0 && CALVORO_UNKNOWN_FLUID == 1 && CALVORO_UNKNOWN_UNIT == 2 &&
                   CALVORO_UNKNOWN_PROPERTY == 3 && CALVORO_NULL_POINTER == 4 &&
                   CALVORO_BUFFER_TOO_SMALL == 5 && CALVORO_OUT_OF_RANGE == 6 &&
                   CALVORO_BAD_MODE == 7 && CALVORO_NO_MEMORY == 8 &&
                   CALVORO_TOO_MANY_POINTS == 9,
               "the statuses of libcalvoro.so.1");
_Static_assert(CALVORO_REFUSE == 0 && CALVORO_NAN == 1, "the out-of-range modes");
_Static_assert(CALVORO_QUANTITY_COUNT == 9 && CALVORO_PROPERTY_COUNT == 8,
               "the quantities of libcalvoro.so.1");
_Static_assert(CALVORO_TEXT_SIZE == 16, "the longest text");
_Static_assert(sizeof(calvoro_status) == sizeof(int), "a status travels as an int");

static int failures = 0;

static void same(const char* what, const char* got, const char* expected) {
  if (got == NULL || strcmp(got, expected) != 0) {
    printf("FAIL %s: %s, not %s\n", what, got ? got : "NULL", expected);
    ++failures;
  }
}

int main(void) {
  /* Fluids keep their indices; one added later comes after these. */
  static const char* const fluids[] = {"air",    "water",  "co2",      "argon",   "helium",
                                       "nitrogen", "glycol", "glycol50", "glycol30"};
  static const char* const units[] = {"Celsius", "Fahrenheit", "Kelvin", "Rankine"};
  static const char* const keys[] = {"rho", "mu", "nu", "cp", "k", "Pr", "alpha", "beta"};
  size_t i;
  for (i = 0; i < sizeof fluids / sizeof *fluids; ++i) same("fluid", calvoro_fluid_short_name(i), fluids[i]);
  if (calvoro_fluid_count() < 9) {
    printf("FAIL: %zu fluids\n", calvoro_fluid_count());
    ++failures;
  }
  for (i = 0; i < 4; ++i) same("unit", calvoro_unit_name(i), units[i]);
  for (i = 0; i < 8; ++i) same("property", calvoro_property_key(i), keys[i]);
  if (calvoro_quantity_count() != 9 || calvoro_property_count() != 8 || calvoro_unit_count() != 4) {
    printf("FAIL: %zu quantities, %zu properties, %zu units\n", calvoro_quantity_count(),
           calvoro_property_count(), calvoro_unit_count());
    ++failures;
  }
  /* The library it runs on is at least the header it was compiled with. */
  if (calvoro_version_number() < CALVORO_VERSION_NUMBER) {
    printf("FAIL: library %d, header %d\n", calvoro_version_number(), CALVORO_VERSION_NUMBER);
    ++failures;
  }
  /* The block of one point: nine doubles, and not one more written. */
  {
    double block[CALVORO_QUANTITY_COUNT + 1];
    const double t = 300.0;
    block[CALVORO_QUANTITY_COUNT] = -1.0;
    if (calvoro_compute(1, 2, &t, 1, block, CALVORO_REFUSE, NULL) != CALVORO_OK ||
        calvoro_compute_one(1, 2, t, block) != CALVORO_OK || block[CALVORO_QUANTITY_COUNT] != -1.0) {
      printf("FAIL: a point's block\n");
      ++failures;
    }
  }
  if (failures == 0) printf("abi pins: every enum, count and index as libcalvoro.so.1 fixed them\n");
  return failures != 0;
}
