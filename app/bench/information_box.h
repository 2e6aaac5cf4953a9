// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace orvanta::bench {

// The box the "/ih" switch shows: the text "Сделано в Vexa.", the title
// "Vexa Info" and one OK button, with no owner window. Returns when it is
// closed.
void ShowInformationBox();

// The narrowest width at which a window manager shows the title whole: the
// title in a bold 15-pixel face (11 points at 96 dots per inch, the size of
// common title-bar themes) beside the window's icon and three buttons.
int WidthForTitle(const QString& title);

}  // namespace orvanta::bench
