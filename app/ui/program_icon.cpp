// SPDX-License-Identifier: MIT
#include "app/ui/program_icon.h"

namespace orvanta::bench {

// Registers one image resource for each size, 16, 32 and 48, in a single icon.
QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addFile(QStringLiteral(":/icons/orvanta-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace orvanta::bench
