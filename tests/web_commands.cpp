// The web page's entry points built natively: each line of standard input is one call, a JSON
// array of its name and arguments, and each answer is one line. tests/web/same_as_native.mjs
// makes the same calls into the WebAssembly build and requires the same lines, bit for bit.
//   compute TEXT UNIT FLUID  ->  the answer, a tab, the doubles of the press
//   table FLUIDS UNIT FROM TO STEP POINTS OUTSIDE  ->  the answer, a tab, the CSV in JSON
//   page  ->  the texts the page is built from
//   bench compute|table N  ->  nanoseconds a call, over N presses or N tables of 10^4 points,
//     for bench/web_bench.mjs to set the page's times beside

#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern "C" {
const char* calvoro_page();
const char* calvoro_compute(const char* temperature, const char* unit, const char* fluid);
const char* calvoro_last_doubles();
const char* calvoro_table(const char* fluids, const char* unit, const char* from, const char* to,
                          const char* step, const char* points, const char* outside);
const char* calvoro_table_csv();
}

int main() {
  std::ios::sync_with_stdio(false);
  for (std::string line; std::getline(std::cin, line);) {
    std::vector<std::string> a;
    const auto call = nlohmann::json::parse(line, nullptr, false);
    if (call.is_array()) {
      for (const auto& word : call) a.push_back(word.is_string() ? word.get<std::string>() : "");
    }
    if (a.empty()) a.emplace_back();
    if (a[0] == "bench" && a.size() == 3) {
      const long n = std::stol(a[2]);
      const auto t0 = std::chrono::steady_clock::now();
      for (long i = 0; i < n; ++i) {
        if (a[1] == "compute") {
          calvoro_compute("80", "Celsius", "Water");
        } else {
          calvoro_table("water", "Celsius", "0.02", "119.98", "", "10000", "refuse");
        }
      }
      const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - t0;
      std::cout << took.count() / double(n) << '\n';
    } else if (a[0] == "page" && a.size() == 1) {
      std::cout << calvoro_page() << '\n';
    } else if (a[0] == "compute" && a.size() == 4) {
      std::cout << calvoro_compute(a[1].c_str(), a[2].c_str(), a[3].c_str());
      std::cout << '\t' << calvoro_last_doubles() << '\n';
    } else if (a[0] == "table" && a.size() == 8) {
      std::cout << calvoro_table(a[1].c_str(), a[2].c_str(), a[3].c_str(), a[4].c_str(),
                                 a[5].c_str(), a[6].c_str(), a[7].c_str());
      std::cout << '\t' << nlohmann::json(calvoro_table_csv()).dump() << '\n';
    } else {
      std::cerr << "web_commands: cannot read the line " << nlohmann::json(line).dump() << "\n";
      return 2;
    }
  }
  return std::cout.flush() ? 0 : 3;
}
