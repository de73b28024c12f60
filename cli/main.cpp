#include <exception>
#include <iostream>

#include "cli/table_program.h"

using namespace calvoro;

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    return runTable(argc, argv, std::cin, std::cout, std::cerr);
  } catch (const std::exception& e) {
    // Out of memory, say: whatever was written, the table is not whole.
    std::cerr << "calvoro-table: " << e.what() << "\n";
    return kWriteFailed;
  }
}
