// The floor of a one-point call's start-up: a C++ program that prints one line, and nothing
// else, the way C++ prints it.

#include <iostream>

int main() {
  std::cout << "fluid T (K) rho mu nu cp k Pr alpha beta\n";
  return 0;
}
