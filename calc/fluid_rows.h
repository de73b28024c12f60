/*
 * Each fluid is one constant row that joins its names, its window routine, its interval in kelvin
 * and the correlations that give its properties. The correlations are generic lambdas without
 * captures, so one body serves a record of doubles and a record of several points at once. They
 * read T and the powers T05 to T25 from the record, so the powers must be formed from the same T
 * first. A beta correlation also reads rho, so the density must be stored before it runs. Names
 * such as T and rho in the lambdas are Field values, used as indexes into the record.
 */
#pragma once

// The rows of the fluid catalogue, with their correlations: read by the window's routines
// (calc/fluids.cpp) and by the bulk loops (calc/bulk_loops.cpp), which are built for each row
// as a named constant, its correlations folded in.
//
// Each correlation is evaluated exactly as written: left to right, one rounding per operation,
// no Horner form, no folded constants. The build keeps the compiler from fusing a * b + c.
// Water's specific heat shows why: its terms reach 5e7 and cancel to about 4e3.

#include <algorithm>
#include <iterator>

#include "calc/fluids.h"
#include "calc/frame.h"
#include "calc/rounded_steps.h"

namespace calvoro::rows {

using enum Field;

// The bounds stand twice, as numbers and as the texts for the out-of-range message, so a changed
// bound must be changed in both. At 300 K the density is 351.99 / 300 + 344.84 / 90000 = 1.1733 +
// 0.0038 = 1.1771.
inline constexpr FluidEntry kAir{
    .shortName = "air",
    .text = "Air",
    .routine = &Calculation::air,
    .low = 200,
    .high = 500,
    .lowText = "200",
    .highText = "500",
    .correlations = {
        // The square is formed here, not read from T2.
        .rho = [](const auto& s) { return 351.99 / s[T] + 344.84 / (s[T] * s[T]); },
        .mu = [](const auto& s) { return 1.459e-06 * s[T15] / (s[T] + 109.1); },
        .muIsCubeRoot = false,
        .cp = [](const auto& s) { return 1030.5 - 0.19975 * s[T] + 0.00039734 * s[T] * s[T]; },
        .k = [](const auto& s) { return 0.002334 * s[T15] / (s[T] + 164.54); },
        .alpha = nullptr,
        .beta = nullptr,
    },
};

// The density series peaks where 164.103 / (2 * T05) equals 5.01225, near 268 K. That is below the
// lower bound, so beta stays positive over the whole interval. At 300 K rho is about 996.1 and
// beta about 2.76e-4. New density coefficients must be copied into beta as well.
inline constexpr FluidEntry kWater{
    .shortName = "water",
    .text = "Water",
    .routine = &Calculation::Water,
    .low = 273.16,
    .high = 393.16,
    .lowText = "273.16",
    .highText = "393.16",
    .correlations = {
        .rho = [](const auto& s) { return -342.584 + 164.103 * s[T05] - 5.01225 * s[T]; },
        .mu =
            [](const auto& s) {
              // This is the cube root of the viscosity, as the flag below records. At 300 K the
              // sum is about 0.0941, whose cube is 8.33e-4.
              return 31.6371 - 6.37804 * s[T05] + 0.485827 * s[T] - 0.016519 * s[T15] +
                     0.000211278 * s[T2];
            },
        .muIsCubeRoot = true,
        .cp =
            [](const auto& s) {
              // At 300 K the running sum swings from 19.3 million to -11.9 million and ends near
              // 4072. A change of one part in a million in the T15 term alone moves the result by
              // about 31, so no coefficient can be shortened.
              return 3805070.0 - 1028080.0 * s[T05] + 111160.0 * s[T] - 6005.26 * s[T15] +
                     162.081 * s[T2] - 1.7482 * s[T25];
            },
        .k = [](const auto& s) { return -2.76131 + 0.340118 * s[T05] - 0.00838245 * s[T]; },
        .alpha = nullptr,
        // -(1/rho) drho/dT of the density series above.
        .beta = [](const auto& s) { return -(164.103 / (2 * s[T05]) - 5.01225) / s[rho]; },
    },
};

// The viscosity series gives a cube root here too: about 0.02461 at 300 K, which cubed is 1.49e-5.
inline constexpr FluidEntry kCO2{
    .shortName = "co2",
    .text = "Carbon Dioxide",
    .routine = &Calculation::CO2,
    .low = 273.16,
    .high = 573.16,
    .lowText = "273.16",
    .highText = "573.16",
    .correlations = {
        .rho = [](const auto& s) { return 9.08765 - 0.638091 * s[T05] + 0.0124355 * s[T]; },
        .mu = [](const auto& s) { return 0.00818801 + 0.00109054 * s[T05] - 8.21403e-06 * s[T]; },
        .muIsCubeRoot = true,
        .cp = [](const auto& s) { return 22.0999 + 59.6828 * s[T05] - 0.678364 * s[T]; },
        .k = [](const auto& s) { return -0.00202535 - 0.000485225 * s[T05] + 9.05949e-05 * s[T]; },
        .alpha = nullptr,
        .beta = nullptr,  // a gas: the ideal-gas value stands
    },
};

// Unlike air's density, this one reads the stored T2. At 300 K the viscosity quotient is about
// 22.72, and the scale makes it 2.272e-5. Folding the scale into 1.9263 could change the last bit
// of the result.
inline constexpr FluidEntry kArgon{
    .shortName = "argon",
    .text = "Argon",
    .routine = &Calculation::AR,
    .low = 200,
    .high = 400,
    .lowText = "200",
    .highText = "400",
    .correlations = {
        .rho = [](const auto& s) { return 485.33 / s[T] + 525.52 / s[T2]; },
        // The scale is applied after the Sutherland quotient.
        .mu = [](const auto& s) { return (1.9263 * s[T15] / (140.54 + s[T])) * 1e-06; },
        .muIsCubeRoot = false,
        .cp = [](const auto& s) { return 531.63 - 0.055815 * s[T] + 7.3878e-05 * s[T2]; },
        .k = [](const auto& s) { return 0.0015359 * s[T15] / (150.12 + s[T]); },
        // The cubic term is (c * T2) * T.
        .alpha =
            [](const auto& s) {
              // At 300 K the terms, in units of 1e-6, are 1.228 - 4.519 + 29.366 - 5.145, which
              // gives 2.093e-5.
              return 1.228e-06 - 1.5062e-08 * s[T] + 3.2629e-10 * s[T2] - 1.9055e-13 * s[T2] * s[T];
            },
        .beta = nullptr,
    },
};

// The viscosity exponent 0.69879 is none of the stored powers, so powerOf forms it from T: about
// 53.83 at 300 K, giving 1.988e-5. The specific heat is a constant that reads nothing from the
// record. It returns a plain double even for a record of several points, so its caller must accept
// one.
inline constexpr FluidEntry kHelium{
    .shortName = "helium",
    .text = "Helium",
    .routine = &Calculation::HE,
    .low = 200,
    .high = 400,
    .lowText = "200",
    .highText = "400",
    .correlations = {
        .rho = [](const auto& s) { return 48.814 / s[T] + 19.533 / s[T2]; },
        .mu = [](const auto& s) { return (0.36932 * powerOf(s[T], 0.69879)) * 1e-06; },
        .muIsCubeRoot = false,
        .cp = [](const auto&) { return 5193.1; },
        .k =
            [](const auto& s) {
              // The record holds no cube of T, so the last term builds it from T2 and T. At 300 K
              // the sum is about 0.150.
              return -0.00778 + 0.00088343 * s[T] - 1.6552e-06 * s[T2] + 1.5443e-09 * s[T2] * s[T];
            },
        .alpha = [](const auto& s) { return -2.6439e-05 + 4.0054e-07 * s[T] + 9.3348e-10 * s[T2]; },
        .beta = nullptr,
    },
};

// Viscosity is a quotient with T15, as for air and argon, but conductivity is a quadratic in T:
// about 0.0260 at 300 K.
inline constexpr FluidEntry kNitrogen{
    .shortName = "nitrogen",
    .text = "Nitrogen",
    .routine = &Calculation::N2,
    .low = 200,
    .high = 400,
    .lowText = "200",
    .highText = "400",
    .correlations = {
        .rho = [](const auto& s) { return 340.47 / s[T] + 314.25 / s[T2]; },
        .mu = [](const auto& s) { return (1.4153 * s[T15] / (111.61 + s[T])) * 1e-06; },
        .muIsCubeRoot = false,
        .cp = [](const auto& s) { return 1063.6 - 0.15783 * s[T] + 0.00027622 * s[T2]; },
        .k = [](const auto& s) { return -0.00065326 + 0.00010606 * s[T] - 5.783e-08 * s[T2]; },
        .alpha =
            [](const auto& s) {
              // Multiplied left to right, the last term is (c * T2) * T; grouping T2 * T first
              // could round differently. The sum at 300 K is about 2.191e-5.
              return 2.041e-06 - 2.5939e-08 * s[T] + 3.8951e-10 * s[T2] - 2.7423e-13 * s[T2] * s[T];
            },
        .beta = nullptr,
    },
};

// Beta differentiates the density series term by term: c * T05 gives c / (2 * T05), and c * T
// gives c. Both slopes are negative here, so the outer minus makes beta positive, about 6.28e-4 at
// 300 K.
inline constexpr FluidEntry kGlycol{
    .shortName = "glycol",
    .text = "Ethylene Glycol (pure)",
    .routine = &Calculation::Glycol,
    .low = 273.16,
    .high = 423.16,
    .lowText = "273.16",
    .highText = "423.16",
    .correlations = {
        .rho = [](const auto& s) { return 1457.87 - 15.91 * s[T05] - 0.23822 * s[T]; },
        .mu =
            [](const auto& s) {
              // Terms as large as 3753 cancel to about 0.252 at 300 K, and the cube of that is
              // about 0.0160. Cubing triples any relative error left by the cancellation.
              return 716.119 - 154.425 * s[T05] + 12.5104 * s[T] - 0.451017 * s[T15] +
                     0.00610317 * s[T2];
            },
        .muIsCubeRoot = true,
        .cp = [](const auto& s) { return 1159.23 - 8.2399 * s[T05] + 4.66769 * s[T]; },
        .k = [](const auto& s) { return -0.797513 + 0.110425 * s[T05] - 0.00287622 * s[T]; },
        .alpha = nullptr,
        .beta = [](const auto& s) { return -(-15.91 / (2 * s[T05]) - 0.23822) / s[rho]; },
    },
};

// The text has no space before the bracket, unlike the pure fluid's. Command1_Click compares whole
// strings, so the window's list must spell it the same way.
inline constexpr FluidEntry kGlycol50{
    .shortName = "glycol50",
    .text = "Ethylene Glycol(50%)",
    .routine = &Calculation::Glycol50p,
    .low = 273.16,
    .high = 423.16,
    .lowText = "273.16",
    .highText = "423.16",
    .correlations = {
        .rho = [](const auto& s) { return 1416.3 - 22.2397 * s[T05] + 0.0703129 * s[T]; },
        .mu = [](const auto& s) { return 3.23858 - 0.310287 * s[T05] + 0.00761038 * s[T]; },
        .muIsCubeRoot = true,
        .cp = [](const auto& s) { return 4302.06 - 186.873 * s[T05] + 7.45361 * s[T]; },
        .k = [](const auto& s) { return -1.12878 + 0.151667 * s[T05] - 0.0035556 * s[T]; },
        .alpha = nullptr,
        .beta = [](const auto& s) { return -(-22.2397 / (2 * s[T05]) + 0.0703129) / s[rho]; },
    },
};

inline constexpr FluidEntry kGlycol30{
    .shortName = "glycol30",
    .text = "Ethylene Glycol(30%)",
    .routine = &Calculation::Glycol30p,
    .low = 273.16,
    .high = 423.16,
    .lowText = "273.16",
    .highText = "423.16",
    .correlations = {
        .rho = [](const auto& s) { return 600.115 + 68.6483 * s[T05] - 2.51702 * s[T]; },
        .mu =
            [](const auto& s) {
              // At 300 K this comes to about 0.1209, a viscosity of 1.77e-3 once cubed.
              return 107.562 - 22.4664 * s[T05] + 1.76552 * s[T] - 0.0617784 * s[T15] +
                     0.000811582 * s[T2];
            },
        .muIsCubeRoot = true,
        .cp = [](const auto& s) { return 1047.43 + 202.095 * s[T05] - 2.7069 * s[T]; },
        .k = [](const auto& s) { return -1.56126 + 0.216377 * s[T05] - 0.0056602 * s[T]; },
        .alpha = nullptr,
        .beta = [](const auto& s) { return -(68.6483 / (2 * s[T05]) - 2.51702) / s[rho]; },
    },
};

// The catalogue's one list of its rows: the order of the window's list and dispatch.
inline constexpr const FluidEntry* kRows[] = {
    &kAir, &kWater, &kCO2, &kArgon, &kHelium, &kNitrogen, &kGlycol, &kGlycol50, &kGlycol30,
};

// The bulk loops form the powers from products at every point a fluid accepts.
static_assert(std::all_of(std::begin(kRows), std::end(kRows), [](const FluidEntry* f) {
  // Equality passes because a row's own ends are excluded from its interval. Widening a row beyond
  // these limits stops the build.
  return f->low >= kFastPowersLow && f->high <= kFastPowersHigh;
}));

}  // namespace calvoro::rows
