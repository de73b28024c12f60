/* libcalvoro from C: a few fluids, a refusal, NaN points and a text.
 * cc -std=c11 example.c $(pkg-config --cflags --libs calvoro) -o example */
#include <calvoro.h>
#include <stdio.h>
#include <stdlib.h>

/* Prints each point as "point FLUID UNIT GIVEN T rho mu nu cp k Pr alpha beta". */
static int show(const char* fluid_name, const char* unit_name, const double* t, size_t n,
                calvoro_out_of_range mode) {
  size_t fluid, unit, refused;
  size_t quantities = calvoro_quantity_count();
  double* block = malloc(quantities * n * sizeof *block);
  calvoro_status status = calvoro_fluid_find(fluid_name, &fluid);
  if (status == CALVORO_OK) status = calvoro_unit_find(unit_name, &unit);
  if (status == CALVORO_OK && block == NULL) status = CALVORO_NO_MEMORY;
  if (status == CALVORO_OK) status = calvoro_compute(fluid, unit, t, n, block, mode, &refused);
  if (status == CALVORO_OUT_OF_RANGE) {
    char message[200];
    calvoro_refusal_message(fluid, unit, t[refused], message, sizeof message, NULL);
    printf("refused %s %s %zu %.17g %s\n", fluid_name, unit_name, refused, t[refused], message);
  } else if (status != CALVORO_OK) {
    fprintf(stderr, "%s\n", calvoro_status_text(status));
    free(block);
    return 1;
  } else {
    for (size_t i = 0; i < n; ++i) {
      printf("point %s %s %.17g", fluid_name, unit_name, t[i]);
      for (size_t q = 0; q < quantities; ++q) printf(" %.17g", block[q * n + i]);
      printf("\n");
    }
  }
  free(block);
  return 0;
}

int main(void) {
  const double water[] = {280, 300.5, 350}, air[] = {-50, 20, 200}, glycol[] = {68, 212};
  const double helium[] = {500, 700}, co2[] = {250, 300, 600}, too_hot[] = {300, 400};
  int failed = show("water", "K", water, 3, CALVORO_REFUSE);
  failed |= show("air", "C", air, 3, CALVORO_REFUSE);
  failed |= show("glycol50", "F", glycol, 2, CALVORO_REFUSE);
  failed |= show("helium", "R", helium, 2, CALVORO_REFUSE);
  failed |= show("co2", "K", co2, 3, CALVORO_NAN);
  failed |= show("water", "K", too_hot, 2, CALVORO_REFUSE);

  /* The window's text of water's density at 300 K. */
  size_t fluid, unit, rho;
  double values[16];
  char text[32];
  if (calvoro_fluid_find("water", &fluid) || calvoro_unit_find("K", &unit) ||
      calvoro_property_find("rho", &rho) || calvoro_compute_one(fluid, unit, 300, values) ||
      calvoro_text(values[1 + rho], text, sizeof text, NULL))
    return 1;
  printf("text water K 300 rho %s\n", text);
  return failed;
}
