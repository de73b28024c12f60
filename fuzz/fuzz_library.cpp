// Fuzzes libcalvoro's C interface: random fluid and unit indices (valid and not), modes,
// lengths up to 1000, temperatures of every bit pattern, buffers of every small size and null
// pointers where the interface allows them. Every buffer is allocated at exactly the size the
// call is told, so AddressSanitizer stops any read or write outside it; every call must return
// a status that the header names, with the values it documents. The three computing calls,
// and the block computed in place, must agree point by point, bit for bit.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "libcalvoro/calvoro.h"

namespace {

void require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

struct Input {
  const std::uint8_t* data;
  std::size_t size;

  std::uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  double number() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
  }
  // A NUL-terminated name of up to 15 bytes, any bytes.
  std::string name() {
    std::string text(byte() % 16, '\0');
    for (char& c : text) c = static_cast<char>(byte());
    return text.c_str();
  }
};

bool known(calvoro_status status) {
  return status >= CALVORO_OK && status <= CALVORO_NO_MEMORY;
}

// A buffer of exactly `size` bytes (none for 0), written by a text function.
void checkText(calvoro_status status, const char* buffer, std::size_t size, std::size_t needed) {
  require(known(status), "a text call returns a known status");
  if (status == CALVORO_OK) {
    require(needed <= size && std::strlen(buffer) + 1 == needed, "a text fits and ends in NUL");
  } else if (status == CALVORO_BUFFER_TOO_SMALL) {
    require(needed > size && (size == 0 || buffer[0] == '\0'), "too small: empty, with its need");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const std::size_t fluids = calvoro_fluid_count(), units = calvoro_unit_count();
  const std::size_t quantities = calvoro_quantity_count();
  const std::size_t fluid = in.byte() % (fluids + 2), unit = in.byte() % (units + 2);
  const int mode = in.byte() % 3;
  // Mostly a few points; with the high bit, up to 1000, past the vector loops' blocks.
  const std::uint8_t length = in.byte();
  const std::size_t n = (length & 0x80) ? ((length & 0x7f) << 8 | in.byte()) % 1001 : length % 17;
  const std::uint8_t nulls = in.byte();

  // Once the input runs out, the points still sweep across the intervals' ends.
  std::vector<double> t(n);
  for (std::size_t i = 0; i < n; ++i) {
    t[i] = (in.byte() & 1) ? in.number() : 150 + 0.37 * static_cast<double>(i) + in.byte() * 1.5;
  }

  // The array call into one block of exactly quantities * n doubles.
  auto block = std::make_unique<double[]>(quantities * n + (n == 0));
  std::size_t refused = n + 1;
  calvoro_status status =
      calvoro_compute(fluid, unit, n ? t.data() : nullptr, n, (nulls & 1) ? nullptr : block.get(),
                      mode, (nulls & 2) ? nullptr : &refused);
  require(known(status), "compute returns a known status");
  if (fluid >= fluids) require(status == CALVORO_UNKNOWN_FLUID, "an unknown fluid is said");
  if (status == CALVORO_OK && !(nulls & 2)) require(refused <= n, "refused is an index or n");
  if (status == CALVORO_OUT_OF_RANGE) {
    require(mode == CALVORO_REFUSE && (nulls & 2 || refused < n), "a refusal names its point");
  }
  if (status == CALVORO_OK && mode == CALVORO_REFUSE) {
    for (std::size_t i = n; i < quantities * n; ++i) {
      require(!std::isnan(block[i]), "an accepted point has every property");
    }
  }

  // The same into the caller's columns, some of them not wanted.
  std::vector<std::unique_ptr<double[]>> owned(quantities);
  std::vector<double*> columns(quantities);
  for (std::size_t q = 0; q < quantities; ++q) {
    if (in.byte() & 1) {
      owned[q] = std::make_unique<double[]>(n + (n == 0));
      columns[q] = owned[q].get();
    }
  }
  const calvoro_status blockStatus = status;
  status = calvoro_compute_columns(fluid, unit, t.data(), n, columns.data(), mode, nullptr);
  require(known(status), "compute_columns returns a known status");
  const bool blockWhole = blockStatus == CALVORO_OK && !(nulls & 1);
  if (blockWhole) {
    require(status == CALVORO_OK, "compute_columns takes what compute takes");
    for (std::size_t q = 0; q < quantities; ++q) {
      if (columns[q]) {
        require(std::memcmp(columns[q], &block[q * n], n * sizeof(double)) == 0,
                "compute_columns writes compute's doubles");
      }
    }
  }

  auto values = std::make_unique<double[]>(quantities);
  status = calvoro_compute_one(fluid, unit, n ? t[0] : in.number(),
                               (nulls & 4) ? nullptr : values.get());
  require(known(status), "compute_one returns a known status");
  // Every point alone, as the block has it: its values where it is inside, a refusal where
  // the block has NaN.
  for (std::size_t i = 0; blockWhole && !(nulls & 4) && i < n; ++i) {
    status = calvoro_compute_one(fluid, unit, t[i], values.get());
    if (status == CALVORO_OK) {
      for (std::size_t q = 0; q < quantities; ++q) {
        require(std::memcmp(&values[q], &block[q * n + i], sizeof(double)) == 0,
                "compute_one writes the block's doubles");
      }
    } else {
      require(status == CALVORO_OUT_OF_RANGE && mode == CALVORO_NAN && std::isnan(block[n + i]),
              "compute_one refuses where the block has NaN");
    }
  }
  // In place: the temperatures in the quantity the byte picks, or across two.
  if (blockWhole && n > 0) {
    const std::size_t at = in.byte() % (quantities * n);
    auto inPlace = std::make_unique<double[]>(quantities * n + n);
    std::memcpy(&inPlace[at], t.data(), n * sizeof(double));
    std::size_t refusedInPlace = n + 1;
    status = calvoro_compute(fluid, unit, &inPlace[at], n, inPlace.get(), mode, &refusedInPlace);
    require(status == CALVORO_OK, "in place takes what separate arrays take");
    require(std::memcmp(inPlace.get(), block.get(), quantities * n * sizeof(double)) == 0,
            "in place writes the same doubles");
    require((nulls & 2) || refusedInPlace == refused, "in place refuses the same point");
  }

  // Texts into buffers of every small size.
  const std::size_t room = in.byte() % 40;
  auto buffer = std::make_unique<char[]>(room + (room == 0));
  char* into = room ? buffer.get() : nullptr;
  std::size_t needed = 0;
  status = calvoro_text(in.number(), into, room, &needed);
  checkText(status, into, room, needed);
  status = calvoro_refusal_message(fluid, unit, in.number(), into, room, &needed);
  if (fluid < fluids && unit < units) checkText(status, into, room, needed);
  require(known(status), "refusal_message returns a known status");

  // Names of any bytes, and statuses of any number.
  std::size_t found = 0;
  const std::string name = in.name();
  require(known(calvoro_fluid_find(name.c_str(), &found)), "fluid_find");
  require(known(calvoro_unit_find(name.c_str(), &found)), "unit_find");
  require(known(calvoro_property_find(name.c_str(), &found)), "property_find");
  require(calvoro_fluid_find(nullptr, &found) == CALVORO_NULL_POINTER, "a null name");
  require(calvoro_status_text(in.byte() - 3) != nullptr, "every status has a text");
  require((calvoro_fluid_name(fluid) == nullptr) == (fluid >= fluids), "fluid names");
  return 0;
}
