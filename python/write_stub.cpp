// SPDX-License-Identifier: MIT
// Writes the package's type stub from its template and the option table,
// when the module is built:
//   write_stub TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <sstream>

#include "keywords.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_stub TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream stub_template;
  stub_template << in.rdbuf();
  std::ofstream out(argv[2]);
  out << orvanta::python::TypeStub(stub_template.str());
  out.close();
  if (!in || !out) {
    std::cerr << "write_stub: cannot read " << argv[1] << " or write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
