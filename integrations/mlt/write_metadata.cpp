// SPDX-License-Identifier: MIT
// Writes the transition's metadata from its template and the option table,
// when the module is built:
//   write_metadata TEMPLATE OUTPUT
#include <fstream>
#include <iostream>
#include <sstream>

#include "metadata.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_metadata TEMPLATE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream header;
  header << in.rdbuf();
  std::ofstream out(argv[2]);
  out << orvanta::mlt::Metadata(header.str());
  out.close();
  if (!in || !out) {
    std::cerr << "write_metadata: cannot read " << argv[1] << " or write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
