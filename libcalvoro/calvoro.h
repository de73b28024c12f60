/* libcalvoro: the thermophysical properties of the Calvoro window, for any program that links
 * a C library.
 *
 * Every value is, bit for bit, the double that the Calvoro window computes when the same
 * temperature is typed into it, and that `calvoro-table --exact` prints. The values stand
 * for 101325 Pa.
 *
 * Every power and logarithm in them is correctly rounded by the library's own code, from the
 * operations IEEE 754 defines exactly, and no C library's pow, exp or log enters a value: so
 * every double, and every text of calvoro_text, is the same on every machine and CPU. Since
 * 1.1; 1.0 took glibc's pow, whose last bit followed the CPU.
 *
 * Fluids, temperature units and properties are numbered from 0 in the window's order; the
 * discovery functions below give their names, so that a program need not write them again.
 * A computed point has CALVORO_QUANTITY_COUNT values: quantity 0 is T in kelvin, and
 * quantity 1 + p is property p (calvoro_property_key(p): "rho", "mu", ...), in SI units.
 *
 * What a compiled program may rely on for as long as the SONAME is libcalvoro.so.1:
 *  - the quantities, their count (CALVORO_QUANTITY_COUNT) and their order, and so the layout
 *    of a block and the values calvoro_compute_one writes; a property added later comes with
 *    functions of its own, and never changes what these write;
 *  - every fluid's index: a fluid added later is appended, so calvoro_fluid_count() may grow;
 *  - every unit's index, and every value of the enums below.
 *
 * Versions: CALVORO_VERSION_NUMBER is the version the program was compiled against, and
 * calvoro_version_number() that of the library it runs on; a program that uses what a version
 * added can check, as it starts, that
 *     calvoro_version_number() >= CALVORO_VERSION_NUMBER.
 * Every function is bound to the version that added it (symbol versions CALVORO_1 for 1.0,
 * CALVORO_1.2 for 1.2), so a program that calls one cannot even start on an older library.
 *
 * Threads: the library keeps no state between calls and nothing global that changes. Every
 * function may be called from any number of threads at once.
 *
 * Errors: every function that can fail returns a calvoro_status; calvoro_status_text() says
 * what it means. Texts returned as `const char *` are static, UTF-8 and never freed.
 *
 * Build with: cc prog.c $(pkg-config --cflags --libs calvoro), or in CMake
 * find_package(Calvoro) and target_link_libraries(prog PRIVATE Calvoro::calvoro).
 */
#ifndef CALVORO_H
#define CALVORO_H

#include <stddef.h>

#if defined(__GNUC__)
#define CALVORO_API __attribute__((visibility("default")))
#else
#define CALVORO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The version this header belongs to: major * 1000000 + minor * 1000 + patch. */
#define CALVORO_VERSION_MAJOR 1
#define CALVORO_VERSION_MINOR 2
#define CALVORO_VERSION_PATCH 0
#define CALVORO_VERSION_NUMBER 1002000

/* The values of a point, T and each property, and the properties alone: fixed for
 * libcalvoro.so.1, so that a block may be sized at compile time. */
#define CALVORO_QUANTITY_COUNT 9
#define CALVORO_PROPERTY_COUNT 8

/* The most bytes calvoro_text ever writes, its NUL included ("-2.2250739e-308"). */
#define CALVORO_TEXT_SIZE 16

/* What a call did. CALVORO_OK is 0; the other values are fixed and never reused. */
typedef enum calvoro_status {
  CALVORO_OK = 0,
  CALVORO_UNKNOWN_FLUID = 1,    /* a fluid's index or name that the library does not know */
  CALVORO_UNKNOWN_UNIT = 2,     /* the same for a temperature unit */
  CALVORO_UNKNOWN_PROPERTY = 3, /* the same for a property */
  CALVORO_NULL_POINTER = 4,     /* a pointer that must not be NULL is */
  CALVORO_BUFFER_TOO_SMALL = 5, /* a text does not fit: *needed says how many bytes would */
  CALVORO_OUT_OF_RANGE = 6,     /* a temperature outside the fluid's interval, refused */
  CALVORO_BAD_MODE = 7,         /* an out_of_range argument that is no calvoro_out_of_range */
  CALVORO_NO_MEMORY = 8,        /* memory could not be had */
  CALVORO_TOO_MANY_POINTS = 9   /* n is more points than any array of doubles can hold; 1.2 */
} calvoro_status;

/* What a temperature on or beyond an end of the fluid's open interval, or NaN, does. */
typedef enum calvoro_out_of_range {
  CALVORO_REFUSE = 0, /* stop there: CALVORO_OUT_OF_RANGE, with the point's index */
  CALVORO_NAN = 1     /* T as computed, and NaN for every property at that point */
} calvoro_out_of_range;

/* ---- The library ---- */

/* The running library's version, such as "1.2", and its numbers; each of major, minor and
 * patch may be NULL. */
CALVORO_API const char* calvoro_version(int* major, int* minor, int* patch);

/* The running library's version as CALVORO_VERSION_NUMBER writes it. Since 1.2. */
CALVORO_API int calvoro_version_number(void);

/* What a status means, in one English sentence; never NULL, also for an unknown code. The
 * enums travel as int, so that a value outside them is an error, not undefined behaviour. */
CALVORO_API const char* calvoro_status_text(int status);

/* ---- Fluids ---- */

/* How many fluids there are: the window's, first and in its order, then any others. */
CALVORO_API size_t calvoro_fluid_count(void);

/* The index of a fluid by its short name ("glycol50") or the window's name ("Ethylene
 * Glycol(50%)"), in any letter case. CALVORO_UNKNOWN_FLUID for another name. */
CALVORO_API calvoro_status calvoro_fluid_find(const char* name, size_t* fluid);

/* A fluid's short name and the window's name of it; NULL for an index that is no fluid. */
CALVORO_API const char* calvoro_fluid_short_name(size_t fluid);
CALVORO_API const char* calvoro_fluid_name(size_t fluid);

/* The open interval in kelvin in which a fluid is computed: low < T < high. */
CALVORO_API calvoro_status calvoro_fluid_interval(size_t fluid, double* low, double* high);

/* ---- Temperature units ---- */

/* How many units there are, and each one's name as the window lists it ("Celsius"). */
CALVORO_API size_t calvoro_unit_count(void);
CALVORO_API const char* calvoro_unit_name(size_t unit);

/* The index of a unit by its name or letter (K, C, F, R) or degC, °C, degF, °F, degR, °R, in
 * any letter case. */
CALVORO_API calvoro_status calvoro_unit_find(const char* name, size_t* unit);

/* ---- Properties ---- */

/* How many properties there are, and how many values a point has: T and each property;
 * always CALVORO_PROPERTY_COUNT and CALVORO_QUANTITY_COUNT. */
CALVORO_API size_t calvoro_property_count(void);
CALVORO_API size_t calvoro_quantity_count(void);

/* A property's key ("rho"), name ("Density") and SI unit in ASCII ("kg/m^3"); NULL for an
 * index that is no property. */
CALVORO_API const char* calvoro_property_key(size_t property);
CALVORO_API const char* calvoro_property_name(size_t property);
CALVORO_API const char* calvoro_property_unit(size_t property);

/* The index of a property by its key, in this letter case. */
CALVORO_API calvoro_status calvoro_property_find(const char* key, size_t* property);

/* ---- Computing ----
 *
 * Each computing call checks its arguments in this order, and returns the first failure:
 * the fluid (CALVORO_UNKNOWN_FLUID), the unit (CALVORO_UNKNOWN_UNIT), the mode
 * (CALVORO_BAD_MODE), n (CALVORO_TOO_MANY_POINTS), then the pointers (CALVORO_NULL_POINTER).
 * With n = 0 nothing is read or written, every pointer may be NULL, *refused is 0, and the
 * call is CALVORO_OK once the fluid, the unit and the mode are known.
 *
 * The temperatures may lie in the memory the results go to, in whole or in part: computing
 * in place (t == block, or t == columns[q]) gives the same results as separate arrays. The
 * result arrays must not overlap one another. */

/* The n temperatures t[0..n) of `fluid`, given in `unit`, into `block`: CALVORO_QUANTITY_COUNT
 * arrays of n doubles, one after the other, quantity q of point i at block[q * n + i].
 *
 * Under CALVORO_REFUSE the first point outside the interval stops the call: it returns
 * CALVORO_OUT_OF_RANGE and sets *refused (when `refused` is not NULL) to that point's index;
 * what `block` then holds is not one of the results. When every point is inside, *refused is
 * n. Under CALVORO_NAN every point is written and *refused is the index of the first point
 * outside, or n if there is none. n may be at most PTRDIFF_MAX / (CALVORO_QUANTITY_COUNT *
 * sizeof(double)), the most points whose block can exist. */
CALVORO_API calvoro_status calvoro_compute(size_t fluid, size_t unit, const double* t, size_t n,
                                           double* block, int out_of_range, size_t* refused);

/* The same into the caller's own arrays: columns[q] receives quantity q of the n points, or
 * is NULL for a quantity that is not wanted, which is then not computed either. `columns`
 * holds CALVORO_QUANTITY_COUNT pointers. n may be at most PTRDIFF_MAX / sizeof(double). */
CALVORO_API calvoro_status calvoro_compute_columns(size_t fluid, size_t unit, const double* t,
                                                   size_t n, double* const* columns,
                                                   int out_of_range, size_t* refused);

/* One temperature: values[0..CALVORO_QUANTITY_COUNT) receive T and the properties.
 * CALVORO_OUT_OF_RANGE, with nothing written, for a temperature outside the interval. */
CALVORO_API calvoro_status calvoro_compute_one(size_t fluid, size_t unit, double t, double* values);

/* ---- Texts ---- */

/* The window's text of a value ("996.0883367", "8.3283397e-4") into buffer[0..size), ended
 * by a NUL: "NaN" for a NaN, "Infinity" and "-Infinity" for the infinities, "0" for both
 * zeros. No text takes more than CALVORO_TEXT_SIZE bytes with its NUL. *needed (when not
 * NULL) is set to the bytes the text takes with its NUL. A buffer of fewer bytes gets
 * CALVORO_BUFFER_TOO_SMALL and, if size > 0, an empty text; buffer may be NULL when size is 0,
 * to ask for the length, and must not be NULL otherwise (CALVORO_NULL_POINTER). */
CALVORO_API calvoro_status calvoro_text(double value, char* buffer, size_t size, size_t* needed);

/* What the window says when `fluid` refuses temperature t given in `unit` ("Value is out of
 * range. Should be betwen 273.16K and 393.16K."), as calvoro_text writes; an empty text when
 * the fluid accepts t. */
CALVORO_API calvoro_status calvoro_refusal_message(size_t fluid, size_t unit, double t,
                                                   char* buffer, size_t size, size_t* needed);

#ifdef __cplusplus
}
#endif

#endif /* CALVORO_H */
