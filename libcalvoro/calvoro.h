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
 * A computed point has calvoro_quantity_count() values: quantity 0 is T in kelvin, and
 * quantity 1 + p is property p (calvoro_property_key(p): "rho", "mu", ...), in SI units.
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
  CALVORO_NO_MEMORY = 8         /* memory for a text could not be had */
} calvoro_status;

/* What a temperature on or beyond an end of the fluid's open interval, or NaN, does. */
typedef enum calvoro_out_of_range {
  CALVORO_REFUSE = 0, /* stop there: CALVORO_OUT_OF_RANGE, with the point's index */
  CALVORO_NAN = 1     /* T as computed, and NaN for every property at that point */
} calvoro_out_of_range;

/* ---- The library ---- */

/* The version, such as "1.0", and its numbers; each of major, minor and patch may be NULL. */
CALVORO_API const char* calvoro_version(int* major, int* minor, int* patch);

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

/* How many properties there are, and how many values a point has: T and each property. */
CALVORO_API size_t calvoro_property_count(void);
CALVORO_API size_t calvoro_quantity_count(void);

/* A property's key ("rho"), name ("Density") and SI unit in ASCII ("kg/m^3"); NULL for an
 * index that is no property. */
CALVORO_API const char* calvoro_property_key(size_t property);
CALVORO_API const char* calvoro_property_name(size_t property);
CALVORO_API const char* calvoro_property_unit(size_t property);

/* The index of a property by its key, in this letter case. */
CALVORO_API calvoro_status calvoro_property_find(const char* key, size_t* property);

/* ---- Computing ---- */

/* The n temperatures t[0..n) of `fluid`, given in `unit`, into `block`: calvoro_quantity_count()
 * arrays of n doubles, one after the other, quantity q of point i at block[q * n + i].
 *
 * Under CALVORO_REFUSE the first point outside the interval stops the call: it returns
 * CALVORO_OUT_OF_RANGE and sets *refused (when `refused` is not NULL) to that point's index;
 * what `block` then holds is not one of the results. Under CALVORO_NAN every point is
 * written and *refused is the index of the first point outside, or n if there is none.
 * n = 0 writes nothing and is CALVORO_OK; `t` and `block` may then be NULL. */
CALVORO_API calvoro_status calvoro_compute(size_t fluid, size_t unit, const double* t, size_t n,
                                           double* block, int out_of_range, size_t* refused);

/* The same into the caller's own arrays: columns[q] receives quantity q of the n points, or
 * is NULL for a quantity that is not wanted, which is then not computed either. `columns`
 * holds calvoro_quantity_count() pointers. */
CALVORO_API calvoro_status calvoro_compute_columns(size_t fluid, size_t unit, const double* t,
                                                   size_t n, double* const* columns,
                                                   int out_of_range, size_t* refused);

/* One temperature: values[0..calvoro_quantity_count()) receive T and the properties.
 * CALVORO_OUT_OF_RANGE, with nothing written, for a temperature outside the interval. */
CALVORO_API calvoro_status calvoro_compute_one(size_t fluid, size_t unit, double t, double* values);

/* ---- Texts ---- */

/* The window's text of a value ("996.0883367", "8.3283397e-4", "NaN") into buffer[0..size),
 * ended by a NUL. *needed (when not NULL) is set to the bytes the text takes with its NUL.
 * A buffer of fewer bytes gets CALVORO_BUFFER_TOO_SMALL and, if size > 0, an empty text;
 * buffer may be NULL when size is 0, to ask for the length. */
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
