// libcalvoro's C interface through the shared library, as a program linking it calls it.

#include <calvoro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exercises the library through its exported C functions and checks statuses, texts and computed
// numbers. The tests first turn names into fluid and unit indices, then pass those indices to the
// compute calls, so a lookup that changes shows up in the numeric tests as well. Results sit
// quantity by quantity: with n points, quantity q of point i is at block[q * n + i], and quantity
// 0 is the temperature in kelvin. Where two ways of computing must agree, their outputs are
// compared byte for byte, with no tolerance.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// EXPECT_EQ records a failed lookup without stopping the test, so the starting value 99 matters:
// it lies beyond the nine fluids, and a later call with it is refused rather than computed for the
// wrong fluid.
std::size_t fluidIndex(const char* name) {
  std::size_t fluid = 99;
  EXPECT_EQ(calvoro_fluid_find(name, &fluid), CALVORO_OK) << name;
  return fluid;
}

// Works as fluidIndex does; 99 is beyond the four units.
std::size_t unitIndex(const char* name) {
  std::size_t unit = 99;
  EXPECT_EQ(calvoro_unit_find(name, &unit), CALVORO_OK) << name;
  return unit;
}

TEST(Library, NamesWhatTheWindowLists) {
  ASSERT_EQ(calvoro_fluid_count(), 9u);
  EXPECT_STREQ(calvoro_fluid_name(7), "Ethylene Glycol(50%)");
  EXPECT_STREQ(calvoro_fluid_short_name(7), "glycol50");
  // With nine fluids the last index is 8, so 9 is the first one past the end and gives a null
  // pointer rather than a name.
  EXPECT_EQ(calvoro_fluid_name(9), nullptr);
  // Lookup ignores case and takes either the short name or the full one; both lead to index 7.
  EXPECT_EQ(fluidIndex("GLYCOL50"), 7u);
  EXPECT_EQ(fluidIndex("Ethylene Glycol(50%)"), 7u);
  // A failed lookup must leave the caller's variable as it was, so 42 has to survive.
  std::size_t fluid = 42;
  EXPECT_EQ(calvoro_fluid_find("steam", &fluid), CALVORO_UNKNOWN_FLUID);
  EXPECT_EQ(fluid, 42u);
  double low = 0, high = 0;
  ASSERT_EQ(calvoro_fluid_interval(1, &low, &high), CALVORO_OK);
  EXPECT_EQ(low, 273.16);
  EXPECT_EQ(high, 393.16);

  ASSERT_EQ(calvoro_unit_count(), 4u);
  // Units are found by symbol, by full name or by an abbreviation such as degc, and the index
  // leads back to the one listed name.
  EXPECT_STREQ(calvoro_unit_name(unitIndex("°F")), "Fahrenheit");
  EXPECT_EQ(unitIndex("degc"), unitIndex("Celsius"));
  EXPECT_EQ(calvoro_unit_find("X", &fluid), CALVORO_UNKNOWN_UNIT);

  ASSERT_EQ(calvoro_property_count(), 8u);
  EXPECT_EQ(calvoro_quantity_count(), 9u);
  // Starts at 9, which is no property, so the 0 expected below can only have been written by the
  // call.
  std::size_t rho = 9;
  ASSERT_EQ(calvoro_property_find("rho", &rho), CALVORO_OK);
  EXPECT_EQ(rho, 0u);
  EXPECT_STREQ(calvoro_property_unit(rho), "kg/m^3");
  EXPECT_STREQ(calvoro_property_name(7), "Thermal expansion coefficient");
  // Property keys are matched with their case, unlike fluid and unit names: rho is found and Rho
  // is not.
  EXPECT_EQ(calvoro_property_find("Rho", &rho), CALVORO_UNKNOWN_PROPERTY);

  int major = -1, minor = -1, patch = -1;
  EXPECT_STREQ(calvoro_version(&major, &minor, &patch), "1.2");
  // Folds three checks into one: 1 * 100 + 2 * 10 + 0 = 120. The packed number leaves three digits
  // each for minor and patch: 1 * 1000000 + 2 * 1000 + 0 = 1002000.
  EXPECT_EQ(major * 100 + minor * 10 + patch, 120);
  EXPECT_EQ(calvoro_version_number(), CALVORO_VERSION_NUMBER);
  EXPECT_EQ(CALVORO_VERSION_NUMBER, 1002000);
}

TEST(Library, ComputesThePinnedValues) {
  // Water at 300 K and air at 20 °C, from the independent model.
  const double t[] = {300.0};
  std::vector<double> block(CALVORO_QUANTITY_COUNT);
  ASSERT_EQ(calvoro_compute(fluidIndex("water"), unitIndex("K"), t, 1, block.data(), CALVORO_REFUSE,
                            nullptr),
            CALVORO_OK);
  // Exact equality is intended here and below: a change in the last bit of a result fails the
  // test.
  EXPECT_EQ(block[0], 300.0);
  EXPECT_EQ(block[1], 996.0883367447552);
  double values[CALVORO_QUANTITY_COUNT];
  ASSERT_EQ(calvoro_compute_one(fluidIndex("air"), unitIndex("C"), 20.0, values), CALVORO_OK);
  // The temperature comes back converted to kelvin, 20 + 273.15, not as it was passed in.
  EXPECT_EQ(values[0], 293.15);
  EXPECT_EQ(values[1], 1.2047290674156967);
}

TEST(Library, RefusesAtThePointOrGivesNaN) {
  const std::size_t water = fluidIndex("water"), kelvin = unitIndex("K");
  // Only 400 K, at index 2, lies outside water's interval, which ends at 393.16 K. The point after
  // it is inside, which shows later that NaN mode carries on past a refusal.
  const double t[] = {300.0, 310.0, 400.0, 320.0};
  std::vector<double> block(CALVORO_QUANTITY_COUNT * 4, -1.0);
  std::size_t refused = 99;
  EXPECT_EQ(calvoro_compute(water, kelvin, t, 4, block.data(), CALVORO_REFUSE, &refused),
            CALVORO_OUT_OF_RANGE);
  EXPECT_EQ(refused, 2u);
  // Reset because the next call also reports 2, this time as its n; without the reset a call that
  // wrote nothing would pass.
  refused = 99;
  EXPECT_EQ(calvoro_compute(water, kelvin, t, 2, block.data(), CALVORO_REFUSE, &refused),
            CALVORO_OK);
  EXPECT_EQ(refused, 2u) << "n when every point is inside";
  // The refused point is found in kelvin: 20 °C is inside, 150 °C is not.
  const double celsius[] = {20.0, 150.0, 30.0};
  // 150 °C is 423.15 K, so index 1 is refused. Had the raw numbers been compared with the kelvin
  // limits, 20 would have failed first and the index would be 0.
  ASSERT_EQ(calvoro_compute(water, unitIndex("C"), celsius, 3, block.data(), CALVORO_NAN, &refused),
            CALVORO_OK);
  EXPECT_EQ(refused, 1u);

  ASSERT_EQ(calvoro_compute(water, kelvin, t, 4, block.data(), CALVORO_NAN, &refused), CALVORO_OK);
  EXPECT_EQ(refused, 2u);
  // In NaN mode the refused point keeps its temperature and loses its properties. With n = 4,
  // block[2] is the temperature of point 2, block[4 + 2] its density, and block[4 + 3] the density
  // of the next point, which is computed as usual.
  EXPECT_EQ(block[2], 400.0);
  EXPECT_TRUE(std::isnan(block[4 + 2]));
  EXPECT_FALSE(std::isnan(block[4 + 3]));
  const double inside[] = {300.0};
  ASSERT_EQ(calvoro_compute(water, kelvin, inside, 1, block.data(), CALVORO_NAN, &refused),
            CALVORO_OK);
  EXPECT_EQ(refused, 1u) << "n when nothing is refused";

  // The initializer sets only the first element to -1 and the rest to 0, so values[0] is the one
  // that shows whether a refused call wrote anything.
  double values[CALVORO_QUANTITY_COUNT] = {-1};
  EXPECT_EQ(calvoro_compute_one(water, kelvin, kNaN, values), CALVORO_OUT_OF_RANGE);
  EXPECT_EQ(values[0], -1.0);
  // The interval is open at its lower end: 273.16 K itself is refused.
  EXPECT_EQ(calvoro_compute_one(water, kelvin, 273.16, values), CALVORO_OUT_OF_RANGE);
}

TEST(Library, ComputesOnlyTheColumnsAskedFor) {
  const double t[] = {300.0, 350.0};
  double rho[2] = {0, 0}, beta[2] = {0, 0};
  // A null entry means that the quantity is not wanted. Entries are numbered by quantity, one
  // above the property index because the temperature comes first: density, property 0, is column
  // 1, and beta, property 7, is column 8.
  std::vector<double*> columns(CALVORO_QUANTITY_COUNT, nullptr);
  columns[1] = rho;
  columns[8] = beta;
  ASSERT_EQ(calvoro_compute_columns(fluidIndex("water"), unitIndex("K"), t, 2, columns.data(),
                                    CALVORO_REFUSE, nullptr),
            CALVORO_OK);
  std::vector<double> block(CALVORO_QUANTITY_COUNT * 2);
  calvoro_compute(fluidIndex("water"), unitIndex("K"), t, 2, block.data(), CALVORO_REFUSE, nullptr);
  // With n = 2, quantity 1 starts at block[1 * 2] and quantity 8 at block[8 * 2], hence the
  // offsets 2 and 16.
  EXPECT_EQ(std::memcmp(rho, &block[2], sizeof rho), 0);
  EXPECT_EQ(std::memcmp(beta, &block[16], sizeof beta), 0);
}

TEST(Library, SaysWhatIsWrong) {
  const double t[] = {300.0};
  double block[CALVORO_QUANTITY_COUNT];
  std::size_t index = 0;
  struct Case {
    calvoro_status got, expected;
  };
  // The calls run while the array is being built, and the loop below only compares. A point takes
  // 9 * 8 = 72 bytes in a block but 8 in a column, so the two functions have different largest
  // counts. At exactly the largest count a null t is passed, so the call ends at the pointer check
  // instead of reading memory that does not exist.
  const Case cases[] = {
      {calvoro_compute(9, 0, t, 1, block, CALVORO_REFUSE, nullptr), CALVORO_UNKNOWN_FLUID},
      {calvoro_compute(0, 4, t, 1, block, CALVORO_REFUSE, nullptr), CALVORO_UNKNOWN_UNIT},
      {calvoro_compute(0, 2, t, 1, block, 2, nullptr), CALVORO_BAD_MODE},
      {calvoro_compute(0, 2, nullptr, 1, block, CALVORO_REFUSE, nullptr), CALVORO_NULL_POINTER},
      {calvoro_compute(0, 2, t, 1, nullptr, CALVORO_REFUSE, nullptr), CALVORO_NULL_POINTER},
      {calvoro_compute(0, 2, nullptr, 0, nullptr, CALVORO_REFUSE, nullptr), CALVORO_OK},
      {calvoro_compute_columns(0, 2, t, 1, nullptr, CALVORO_NAN, nullptr), CALVORO_NULL_POINTER},
      {calvoro_compute_one(0, 2, 300.0, nullptr), CALVORO_NULL_POINTER},
      {calvoro_fluid_find(nullptr, &index), CALVORO_NULL_POINTER},
      {calvoro_unit_find("K", nullptr), CALVORO_NULL_POINTER},
      {calvoro_fluid_interval(0, nullptr, block), CALVORO_NULL_POINTER},
      {calvoro_refusal_message(0, 9, 300.0, nullptr, 0, nullptr), CALVORO_UNKNOWN_UNIT},
      // n = 0 reads and writes nothing, once the fluid, unit and mode are known.
      {calvoro_compute_columns(0, 2, nullptr, 0, nullptr, CALVORO_NAN, nullptr), CALVORO_OK},
      {calvoro_compute_columns(0, 2, nullptr, 0, nullptr, 2, nullptr), CALVORO_BAD_MODE},
      // An n whose arrays cannot exist, checked after the fluid and before the pointers.
      {calvoro_compute(0, 2, t, SIZE_MAX, block, CALVORO_REFUSE, nullptr), CALVORO_TOO_MANY_POINTS},
      {calvoro_compute(9, 2, t, SIZE_MAX, block, CALVORO_REFUSE, nullptr), CALVORO_UNKNOWN_FLUID},
      {calvoro_compute(0, 2, t, PTRDIFF_MAX / (CALVORO_QUANTITY_COUNT * sizeof(double)) + 1, block, CALVORO_REFUSE,
                       nullptr),
       CALVORO_TOO_MANY_POINTS},
      {calvoro_compute(0, 2, nullptr, PTRDIFF_MAX / (CALVORO_QUANTITY_COUNT * sizeof(double)), block, CALVORO_REFUSE,
                       nullptr),
       CALVORO_NULL_POINTER},
      {calvoro_compute_columns(0, 2, t, PTRDIFF_MAX / sizeof(double) + 1, nullptr, CALVORO_NAN,
                               nullptr),
       CALVORO_TOO_MANY_POINTS},
      {calvoro_compute_columns(0, 2, nullptr, PTRDIFF_MAX / sizeof(double), nullptr, CALVORO_NAN,
                               nullptr),
       CALVORO_NULL_POINTER},
      {calvoro_text(1.0, nullptr, 8, nullptr), CALVORO_NULL_POINTER},
      {calvoro_refusal_message(1, 2, 500.0, nullptr, 8, nullptr), CALVORO_NULL_POINTER},
      {calvoro_fluid_interval(0, block, nullptr), CALVORO_NULL_POINTER},
      {calvoro_unit_find(nullptr, &index), CALVORO_NULL_POINTER},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
  }
  // Each status has a sentence of its own.
  std::vector<std::string> texts;
  for (int status = CALVORO_OK; status <= CALVORO_TOO_MANY_POINTS; ++status) {
    const char* text = calvoro_status_text(status);
    ASSERT_NE(text, nullptr);
    EXPECT_STRNE(text, "Unknown status.") << status;
    // The list holds std::string, so this compares the words and not the pointers: two statuses
    // sharing a sentence would fail.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), text), texts.end()) << status;
    texts.emplace_back(text);
  }
  EXPECT_STREQ(calvoro_status_text(-1), "Unknown status.");
  EXPECT_STREQ(calvoro_status_text(CALVORO_TOO_MANY_POINTS + 1), "Unknown status.");
}

TEST(Library, WritesTextsIntoBuffersOfAnySize) {
  std::size_t needed = 0;
  // A null buffer of size 0 asks for the size alone. The 12 counts the terminator: 11 characters
  // of 996.0883367 and one more.
  EXPECT_EQ(calvoro_text(996.0883367447552, nullptr, 0, &needed), CALVORO_BUFFER_TOO_SMALL);
  EXPECT_EQ(needed, 12u);
  std::vector<char> exact(needed);
  EXPECT_EQ(calvoro_text(996.0883367447552, exact.data(), needed, nullptr), CALVORO_OK);
  EXPECT_STREQ(exact.data(), "996.0883367");
  // Eleven bytes hold the characters but not the terminator. The text is not cut short: the buffer
  // becomes an empty string, and the x filling shows that the terminator was really written.
  std::vector<char> short_(needed - 1, 'x');
  EXPECT_EQ(calvoro_text(996.0883367447552, short_.data(), short_.size(), &needed),
            CALVORO_BUFFER_TOO_SMALL);
  EXPECT_EQ(short_[0], '\0');
  char text[64];
  ASSERT_EQ(calvoro_text(8.328339664507656e-4, text, sizeof text, nullptr), CALVORO_OK);
  EXPECT_STREQ(text, "8.3283397e-4");

  const std::size_t water = fluidIndex("water");
  // 120.5 °C is 393.65 K, just above the upper limit; the message gives the limits in kelvin
  // whatever the unit of the input.
  ASSERT_EQ(calvoro_refusal_message(water, unitIndex("C"), 120.5, text, sizeof text, &needed),
            CALVORO_OK);
  EXPECT_STREQ(text, "Value is out of range. Should be betwen 273.16K and 393.16K.");
  EXPECT_EQ(needed, std::strlen(text) + 1);
  // A temperature inside the interval is no error: the call succeeds and leaves an empty text.
  ASSERT_EQ(calvoro_refusal_message(water, unitIndex("C"), 20.0, text, sizeof text, &needed),
            CALVORO_OK);
  EXPECT_STREQ(text, "");
}

TEST(Library, WritesTheTextsItsHeaderNames) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{-0.0, "0"},
               {0.0, "0"},
               {std::numeric_limits<double>::infinity(), "Infinity"},
               {-std::numeric_limits<double>::infinity(), "-Infinity"},
               {kNaN, "NaN"},
               {-4.9406564584124654e-324, "-4.9406565e-324"}};
  char text[64];
  std::size_t needed = 0;
  for (const auto& c : cases) {
    ASSERT_EQ(calvoro_text(c.value, text, sizeof text, &needed), CALVORO_OK);
    EXPECT_STREQ(text, c.text);
  }
  // Reads the size left by the last case, so the longest text must stay last in the table: 15
  // characters and the terminator make 16.
  EXPECT_EQ(needed, std::size_t{CALVORO_TEXT_SIZE}) << "the longest text of any double";
  // No double takes more: random bit patterns, all exponents and signs.
  std::mt19937_64 bits(20261231);
  std::size_t most = 0;
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t b = bits();
    double x;
    std::memcpy(&x, &b, sizeof x);
    // The buffer is offered at exactly CALVORO_TEXT_SIZE, so a longer text would fail here as too
    // small. The maximum checked after the loop shows that the constant is also no larger than
    // needed.
    ASSERT_EQ(calvoro_text(x, text, CALVORO_TEXT_SIZE, &needed), CALVORO_OK) << x;
    most = std::max(most, needed);
  }
  EXPECT_EQ(most, std::size_t{CALVORO_TEXT_SIZE});
}

// In place, the temperatures in the block or a column, as into separate arrays: every value
// and every refused index alike, under both modes.
TEST(Library, ComputesInPlaceAsIntoSeparateArrays) {
  const std::size_t water = fluidIndex("water"), kelvin = unitIndex("K");
  constexpr std::size_t n = 64;
  std::vector<double> t(n);
  // Runs from 274.0 to 274.0 + 1.7 * 63 = 381.1 K, all inside water's interval.
  for (std::size_t i = 0; i < n; ++i) t[i] = 274.0 + 1.7 * static_cast<double>(i);
  std::vector<double> refusing = t;
  refusing[40] = 250.0;  // outside water's interval
  for (const int mode : {CALVORO_REFUSE, CALVORO_NAN}) {
    for (const auto* points : {&t, &refusing}) {
      if (mode == CALVORO_REFUSE && points == &refusing) continue;  // no results to compare
      std::vector<double> apart(CALVORO_QUANTITY_COUNT * n);
      std::size_t refusedApart = 0;
      ASSERT_EQ(
          calvoro_compute(water, kelvin, points->data(), n, apart.data(), mode, &refusedApart),
          CALVORO_OK);
      // The temperatures where quantity 0, quantity 1 and the last go, and across two.
      for (const std::size_t at : {std::size_t{0}, n, (CALVORO_QUANTITY_COUNT - 1) * n, std::size_t{3}, n + 5}) {
        // The input lies inside the output, so a result written too early would overwrite a
        // temperature not yet read. With n = 64 the offsets are 0, 64, 512, 3 and 69; the last two
        // straddle the border between neighbouring quantities.
        std::vector<double> block(CALVORO_QUANTITY_COUNT * n + 8, -1.0);
        std::copy(points->begin(), points->end(), block.begin() + static_cast<std::ptrdiff_t>(at));
        std::size_t refused = 0;
        ASSERT_EQ(
            calvoro_compute(water, kelvin, block.data() + at, n, block.data(), mode, &refused),
            CALVORO_OK);
        EXPECT_EQ(refused, refusedApart) << "mode " << mode << ", t at " << at;
        // Bytes are compared because NaN never equals itself, and point 40 gives NaN when the
        // refusing points are used.
        EXPECT_EQ(std::memcmp(block.data(), apart.data(), 8 * apart.size()), 0)
            << "mode " << mode << ", t at " << at;
      }
      // A column of calvoro_compute_columns that holds the temperatures.
      std::vector<double> rho = *points;
      std::vector<double*> columns(CALVORO_QUANTITY_COUNT, nullptr);
      // The same array is both the input and the density column, so it ends up holding what the
      // separate run put at apart[n], the start of quantity 1.
      columns[1] = rho.data();
      std::size_t refused = 0;
      ASSERT_EQ(
          calvoro_compute_columns(water, kelvin, rho.data(), n, columns.data(), mode, &refused),
          CALVORO_OK);
      EXPECT_EQ(refused, refusedApart);
      EXPECT_EQ(std::memcmp(rho.data(), &apart[n], 8 * n), 0);
    }
  }
}

TEST(Library, TakesCallsFromManyThreadsAtOnce) {
  std::vector<double> t(10000);
  // Ends at 379.99 K, so refuse mode accepts the whole array.
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = 280.0 + 0.01 * static_cast<double>(i);
  std::vector<double> alone(CALVORO_QUANTITY_COUNT * t.size());
  calvoro_compute(1, 2, t.data(), t.size(), alone.data(), CALVORO_REFUSE, nullptr);
  // All the blocks exist before the first thread starts, so the references the threads hold stay
  // valid. Each thread writes only its own block, and they share t for reading alone.
  std::vector<std::vector<double>> each(4, std::vector<double>(CALVORO_QUANTITY_COUNT * t.size()));
  std::vector<std::thread> threads;
  for (auto& block : each) {
    threads.emplace_back([&t, &block] {
      calvoro_compute(1, 2, t.data(), t.size(), block.data(), CALVORO_REFUSE, nullptr);
    });
  }
  // The blocks may be read only after the joins; comparing earlier would race with the threads
  // still writing.
  for (auto& thread : threads) thread.join();
  for (const auto& block : each)
    EXPECT_EQ(std::memcmp(block.data(), alone.data(), 8 * alone.size()), 0);
}

}  // namespace
