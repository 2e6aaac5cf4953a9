// SPDX-License-Identifier: MIT
#include "app/ui/system_color.h"

#include "app/ui/bitmap_image.h"
#include "platform/system_colors.h"

namespace orvanta::bench {

// Looks up the enumerator's number in the platform's colour table and converts the result for Qt.
QColor SystemQColor(SystemColor color) { return QColorOf(GetSysColor(static_cast<int>(color))); }

}  // namespace orvanta::bench
