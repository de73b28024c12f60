// Fuzzes the formatter with every 8-byte pattern as a double.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/calc_state.h"
#include "present/simplify.h"
#include "tests/readback.h"

namespace {

void require(bool holds, const char* invariant, double x, const std::string& text) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken for %a, shown as \"%s\": %s\n", x, text.c_str(),
               invariant);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  unsigned char bytes[sizeof(double)] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  double x;
  std::memcpy(&x, bytes, sizeof x);

  CalcState state;
  const std::string text = simplify(state, x);
  if (std::isnan(x)) {
    require(text == "NaN", "NaN", x, text);
  } else if (x == 0) {
    require(text == "0", "zero", x, text);
  } else if (std::isinf(x)) {
    require(text == (x > 0 ? "Infinity" : "-Infinity"), "infinity", x, text);
  } else {
    require(readsBackNear(x, text, state.exponentText), "reads back near its value", x, text);
    const bool exponentForm = text.find('e') != std::string::npos;
    require(!exponentForm || text == state.mantissaText + "e" + state.exponentText,
            "the exponent form joins the mantissa and exponent texts", x, text);
  }
  return 0;
}
