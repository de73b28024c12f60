// The floor of calvoro-table's speed: a program that writes the same number of rows, ten
// doubles each with snprintf("%.8g"), and computes nothing. Usage: table_floor ROWS

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 0;
  char line[512];
  for (long i = 0; i < rows; ++i) {
    const double t = 201.0 + 298.0 * static_cast<double>(i) / static_cast<double>(rows);
    int n = 0;
    for (int c = 0; c < 10; ++c) {
      n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), c ? ",%.8g" : "%.8g",
                         t * (1.0 + c / 7.0) / (c + 1));
    }
    line[n++] = '\n';
    std::fwrite(line, 1, static_cast<std::size_t>(n), stdout);
  }
  return 0;
}
