// The floor of the Python module's array call: the same temperatures through the core's
// per-point steps in a plain C++ loop, into a column for T and each property. Reads the
// temperatures as raw doubles from FILE and prints the loop's time in milliseconds, once per
// repetition. Usage: python_floor FILE [REPETITIONS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/lookup.h"
#include "calc/properties.h"

using namespace calvoro;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [REPETITIONS]\n", argv[0]);
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  const std::size_t n = bytes.size() / sizeof(double);
  std::vector<double> v(n);
  std::copy(bytes.begin(), bytes.begin() + n * sizeof(double), reinterpret_cast<char*>(v.data()));
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 1;
  const FluidEntry& water = *findFluid("water");

  // Allocated and touched before the clock starts: the floor is the computation alone.
  std::vector<double> out(kQuantities * n);
  for (int r = 0; r < repetitions; ++r) {
    const auto start = std::chrono::steady_clock::now();
    CalcState s;
    for (std::size_t j = 0; j < n; ++j) {
      s[Field::T] = toKelvin(v[j], TemperatureUnit::Kelvin);
      if (!accepts(water, s[Field::T])) return 1;
      formPowers(s);
      evaluateProperties(water, s);
      for (std::size_t i = 0; i < kQuantities; ++i) out[i * n + j] = s[quantityField(i)];
    }
    // The columns escape, so no store above may be dropped.
    asm volatile("" : : "r"(out.data()) : "memory");
    const auto end = std::chrono::steady_clock::now();
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(end - start).count());
  }
  return 0;
}
