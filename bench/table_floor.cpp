// The floors of calvoro-table's speed: programs that write the same number of rows, ten
// doubles each, and compute nothing. With "snprintf" each double is snprintf("%.8g"); with
// "to_chars" it is the shortest std::to_chars text, as a CSV row with a CRLF ending.
// Usage: table_floor ROWS [snprintf|to_chars]

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 0;
  const bool toChars = argc > 2 && std::strcmp(argv[2], "to_chars") == 0;
  char line[512];
  for (long i = 0; i < rows; ++i) {
    const double t = 201.0 + 298.0 * static_cast<double>(i) / static_cast<double>(rows);
    int n = 0;
    for (int c = 0; c < 10; ++c) {
      const double v = t * (1.0 + c / 7.0) / (c + 1);
      if (toChars) {
        if (c) line[n++] = ',';
        n = static_cast<int>(std::to_chars(line + n, line + sizeof line, v).ptr - line);
      } else {
        n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n),
                           c ? ",%.8g" : "%.8g", v);
      }
    }
    if (toChars) line[n++] = '\r';
    line[n++] = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(n), stdout);
  }
  return 0;
}
