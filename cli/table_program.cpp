#include "cli/table_program.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "calc/evaluate.h"
#include "calc/temperature_text.h"
#include "cli/table_input.h"
#include "cli/table_plan.h"
#include "cli/table_points.h"
#include "cli/table_progress.h"
#include "cli/table_request.h"
#include "cli/table_writer.h"

namespace calvoro {

using namespace table;

namespace {

// What the system said about the write that failed, if it said anything.
Failure writeFailure() {
  const int cause = errno;
  std::string message = "the output could not be written";
  if (cause != 0) message += std::string(": ") + std::strerror(cause);
  return {kWriteFailed, message + "."};
}

// The table's text to a stream, whose state tells after each row whether the writes went
// through.
class StreamSink final : public TableSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void write(std::string_view text) override {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  std::ostream& out_;
};

// Writes the rows of a checked plan, each as its point is computed.
class RowWriter {
 public:
  RowWriter(const Plan& plan, std::ostream& out, std::ostream& err)
      : plan_(plan), out_(out), sink_(out), writer_(sink_, plan.layout), progress_(err, plan.rows) {
    for (std::size_t i = 0; i < kQuantities; ++i) into_[i] = &values_[i];
    // T, which a refusal is found on, and the quantities the table shows: no other is computed.
    const auto all = quantityColumns(into_);
    for (std::size_t i = 0; i < kQuantities; ++i) {
      if (i == 0 || writer_.shows(i)) columns_[computed_++] = all[i];
    }
  }

  void header() { writer_.header(); }
  void finish() {
    progress_.clear();
    writer_.finish();
  }
  std::uint64_t skipped() const { return skipped_; }

  // The row of one point; a failure ends the table.
  std::optional<Failure> point(const FluidEntry& fluid, std::string_view text) {
    progress_.tick();
    const Outcome outcome =
        computePoint(fluid, text, plan_.unit, std::span<const Column>(columns_.data(), computed_));
    errno = 0;  // so that a reason given is the write's
    if (outcome == Outcome::Computed) {
      writer_.row(fluid.text, text, values_);
    } else if (refuses(outcome, plan_.outOfRange == OutOfRange::Refuse)) {
      progress_.clear();
      // Checked before the first row but from standard input, which is checked here.
      return refused(fluid, text, plan_.unitText, outcome);
    } else if (plan_.outOfRange == OutOfRange::Skip) {
      ++skipped_;
    } else {
      writer_.emptyRow(fluid.text, text, toKelvin(*readTemperature(text), plan_.unit));
    }
    // The first failed write ends the table: nothing more is computed for nobody to read.
    if (!out_) {
      const Failure failed = writeFailure();
      progress_.clear();
      return failed;
    }
    return std::nullopt;
  }

 private:
  const Plan& plan_;
  std::ostream& out_;
  StreamSink sink_;
  TableWriter writer_;
  Progress progress_;
  std::array<double, kQuantities> values_{};
  std::array<double*, kQuantities> into_{};
  std::array<Column, kQuantities> columns_{};
  std::size_t computed_ = 0;
  std::uint64_t skipped_ = 0;
};

// Each line's row for every fluid as the line arrives; what ended the table, if anything.
std::optional<Failure> writeArriving(RowWriter& rows, const Plan& p, std::istream& in,
                                     std::ostream& out) {
  // Untied for the table, or each line read would flush the rows before it (std::cin is
  // tied to std::cout): the rows go out before a read that may wait, as decided below.
  struct Untied {
    std::istream& in;
    std::ostream* tie;
    ~Untied() { in.tie(tie); }
  } untied{in, in.tie(nullptr)};
  // The header waits for the first temperature, so that an empty input writes nothing.
  std::optional<Failure> failure;
  std::uint64_t lines = 0;
  const bool whole = forEachLine(in, [&](std::string_view text) {
    if (++lines > kMaxRows) {
      failure = tooManyLines();
      return false;
    }
    if (lines == 1) rows.header();
    for (const FluidEntry* f : p.fluids) {
      if ((failure = rows.point(*f, text))) return false;
    }
    // Before a read that may wait for the producer, the rows so far go out: a reader at the
    // other end of a pipe has each row as soon as its line has come, and a fast producer
    // costs no write per row.
    if (in.rdbuf()->in_avail() <= 0) out.flush();
    return true;
  });
  if (failure) return failure;
  if (!whole) return brokenInput("-");
  if (lines == 0) return noTemperature("-");
  return std::nullopt;
}

// Fluid by fluid, each from its points or from the file; what ended the table, if anything.
std::optional<Failure> writeTables(RowWriter& rows, const Plan& p) {
  rows.header();
  std::optional<Failure> failure;
  for (std::size_t f = 0; f < p.fluids.size() && !failure; ++f) {
    const FluidEntry& fluid = *p.fluids[f];
    if (p.source == Source::Points) {
      const Points& points = p.tables[f];
      for (std::uint64_t i = 0; i < points.size() && !failure; ++i) {
        failure = rows.point(fluid, trimBlanks(points.text(i)));
      }
      continue;
    }
    auto opened = openInput(p.input);
    if (auto* f = std::get_if<Failure>(&opened)) return *f;
    const bool whole = forEachLine(*std::get<0>(opened), [&](std::string_view text) {
      return !(failure = rows.point(fluid, text));
    });
    if (!failure && !whole) failure = brokenInput(p.input);
  }
  return failure;
}

// Every row of a checked plan: fluid by fluid, or from standard input line by line. The exit
// code, or what ended the table.
std::variant<ExitCode, Failure> writeRows(const Plan& p, std::istream& in, std::ostream& out,
                                          std::ostream& err) {
  RowWriter rows(p, out, err);
  const std::optional<Failure> failure =
      p.source == Source::StandardInput ? writeArriving(rows, p, in, out) : writeTables(rows, p);
  if (failure) return *failure;
  rows.finish();
  errno = 0;
  out.flush();
  if (!out) return writeFailure();
  if (rows.skipped() > 0) {
    err << kProgram << ": "
        << (rows.skipped() == 1 ? std::string("1 row lies outside its fluid's interval and was")
                                : std::to_string(rows.skipped()) +
                                      " rows lie outside their fluid's interval and were")
        << " left out.\n";
  }
  return kSuccess;
}

}  // namespace

int runTable(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err) {
  const auto fail = [&](const Failure& f) {
    err << kProgram << ": " << f.message << "\n";
    return f.code;
  };

  errno = 0;
  auto parsed = parse(argc, argv, out, err);
  if (auto* f = std::get_if<Failure>(&parsed)) return fail(*f);
  if (auto* done = std::get_if<ExitNow>(&parsed)) {
    // --help, --version and --list succeed only once what they print is written; errno has
    // been clear since the start, so it holds what a failed write said.
    out.flush();
    if (!out) return fail(writeFailure());
    return done->code;
  }
  auto planned = plan(std::get<Request>(parsed));
  if (auto* f = std::get_if<Failure>(&planned)) return fail(*f);
  const auto written = writeRows(std::get<Plan>(planned), in, out, err);
  if (auto* f = std::get_if<Failure>(&written)) return fail(*f);
  return std::get<ExitCode>(written);
}

int runTable(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  std::istringstream nothing;
  return runTable(argc, argv, nothing, out, err);
}

}  // namespace calvoro
