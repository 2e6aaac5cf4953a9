// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace orvanta::bench {

// The program's own icon, drawn at 16, 32 and 48 pixels.
QIcon ProgramIcon();

}  // namespace orvanta::bench
