// libcalvoro from C++, found by CMake: find_package(Calvoro) and Calvoro::calvoro.
#include <calvoro.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Returns 0 for a refusal as well as for computed points, because a refused temperature is an
// expected result here; 1 is kept for every other failing status.
int show(const char* fluidName, const char* unitName, const std::vector<double>& t,
         calvoro_out_of_range mode) {
  std::size_t fluid = 0, unit = 0, refused = 0;
  const std::size_t n = t.size(), quantities = calvoro_quantity_count();
  // Quantities come one after the other, each as n doubles: with n = 3, quantity 1 of point 2 is
  // at 1 * 3 + 2 = 5.
  std::vector<double> block(quantities * n);
  calvoro_status status = calvoro_fluid_find(fluidName, &fluid);
  if (status == CALVORO_OK) status = calvoro_unit_find(unitName, &unit);
  if (status == CALVORO_OK) {
    status = calvoro_compute(fluid, unit, t.data(), n, block.data(), mode, &refused);
  }
  if (status == CALVORO_OUT_OF_RANGE) {
    std::size_t needed = 0;
    // With no buffer and size 0 this call only measures, so its CALVORO_BUFFER_TOO_SMALL is
    // expected and the status is ignored.
    calvoro_refusal_message(fluid, unit, t[refused], nullptr, 0, &needed);
    std::string message(needed, '\0');
    calvoro_refusal_message(fluid, unit, t[refused], message.data(), needed, nullptr);
    // needed counts the closing NUL, which the string must hold during the call but not keep as a
    // character of its own.
    message.pop_back();
    std::printf("refused %s %s %zu %.17g %s\n", fluidName, unitName, refused, t[refused],
                message.c_str());
    return 0;
  }
  if (status != CALVORO_OK) {
    std::fprintf(stderr, "%s\n", calvoro_status_text(status));
    return 1;
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::printf("point %s %s %.17g", fluidName, unitName, t[i]);
    for (std::size_t q = 0; q < quantities; ++q) std::printf(" %.17g", block[q * n + i]);
    std::printf("\n");
  }
  return 0;
}

}  // namespace

int main() {
  int failed = show("water", "K", {280, 300.5, 350}, CALVORO_REFUSE);
  // The |= runs every later example even after one has failed, and still reports the failure at
  // the end.
  failed |= show("air", "C", {-50, 20, 200}, CALVORO_REFUSE);
  failed |= show("glycol50", "F", {68, 212}, CALVORO_REFUSE);
  failed |= show("helium", "R", {500, 700}, CALVORO_REFUSE);
  failed |= show("co2", "K", {250, 300, 600}, CALVORO_NAN);
  failed |= show("water", "K", {300, 400}, CALVORO_REFUSE);

  std::size_t fluid = 0, unit = 0, rho = 0;
  std::vector<double> values(calvoro_quantity_count());
  char text[32];
  // CALVORO_OK is 0, so || stops at the first failure, and the indices are set before the calls
  // that use them. values[0] is T, hence 1 + rho.
  if (calvoro_fluid_find("water", &fluid) || calvoro_unit_find("K", &unit) ||
      calvoro_property_find("rho", &rho) || calvoro_compute_one(fluid, unit, 300, values.data()) ||
      calvoro_text(values[1 + rho], text, sizeof text, nullptr)) {
    return 1;
  }
  std::printf("text water K 300 rho %s\n", text);
  return failed;
}
