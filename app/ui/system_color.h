// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

namespace orvanta::bench {

// The system colours the controls paint with, by their standard indices.
enum class SystemColor : int { Window = 5, Highlight = 13, HighlightText = 14, ButtonFace = 15 };

// The colour the platform's system colour table holds for it now.
QColor SystemQColor(SystemColor color);

}  // namespace orvanta::bench
