// Prints, as hexadecimal doubles and texts, what every path of the core makes of the same
// temperatures: one press of Compute at a time, the bulk loops on each vector unit, and the C
// library. tests/same_everywhere.sh runs it under several CPU settings of the C library and
// requires the same output, bit for bit. Usage: same_doubles [POINTS]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc/evaluate.h"
#include "calc/fluids.h"
#include "calc/properties.h"
#include "calvoro.h"
#include "present/simplify.h"

using namespace calvoro;

int main(int argc, char** argv) {
  const std::size_t points = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 20000;
  const std::size_t quantities = calvoro_quantity_count();
  for (std::size_t f = 0; f < kFluidTable.size(); ++f) {
    const FluidEntry& fluid = *kFluidTable[f];
    // Points just inside the interval, spread evenly and moved by a few ulps each.
    std::vector<double> T(points);
    std::uint64_t state = 0x9E3779B97F4A7C15ull * (f + 1);
    for (std::size_t i = 0; i < points; ++i) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const double even = fluid.low + (fluid.high - fluid.low) * (double(i) + 0.5) / double(points);
      T[i] = std::bit_cast<double>(std::bit_cast<std::uint64_t>(even) ^ (state >> 44));
    }
    std::vector<double> block(quantities * points);
    calvoro_compute(f, calvoro_unit_count() - 1, T.data(), points, block.data(), CALVORO_NAN,
                    nullptr);
    for (std::size_t i = 0; i < points; ++i) {
      CalcState s;
      s[Field::T] = T[i];
      formPowers(s);
      std::printf("%s %a %a %a %a %a", std::string(fluid.shortName).c_str(), s[Field::T],
                  s[Field::T05], s[Field::T15], s[Field::T2], s[Field::T25]);
      if (accepts(fluid, s[Field::T])) {
        evaluateProperties(fluid, s);
        for (const PropertyRow& p : kProperties) {
          const double v = s[p.field];
          std::printf(" %a %s", v, simplifiedText(v).str().c_str());
        }
      }
      std::printf(" |");
      for (std::size_t q = 0; q < quantities; ++q) std::printf(" %a", block[q * points + i]);
      std::printf("\n");
    }
    // The bulk loops on every vector unit this CPU has, into the powers and the properties.
    for (VectorUnits on : {VectorUnits::Portable, VectorUnits::Avx2, VectorUnits::Avx512}) {
      if (on > widestVectorUnits()) continue;
      Field fields[] = {Field::T05, Field::T15, Field::T2, Field::T25, Field::rho,   Field::mu,
                        Field::nu,  Field::cp,  Field::k,  Field::Pr,  Field::alpha, Field::beta};
      std::vector<std::vector<double>> out(std::size(fields), std::vector<double>(points));
      std::vector<Column> columns;
      for (std::size_t c = 0; c < std::size(fields); ++c)
        columns.push_back({fields[c], out[c].data()});
      evaluateManyOn(on, fluid, TemperatureUnit::Kelvin, T.data(), points, columns, Refusal::NaN);
      for (std::size_t i = 0; i < points; ++i) {
        std::printf("bulk %s", std::string(fluid.shortName).c_str());
        for (const auto& column : out) std::printf(" %a", column[i]);
        std::printf("\n");
      }
    }
  }
}
