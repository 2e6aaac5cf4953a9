// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

namespace orvanta::bench {

// The program from its command line to its end, in a running application:
// "/ih" as the first argument, with or without double quotes around it,
// shows the information box and nothing else; anything else runs the test
// bench until its window closes. Returns the exit code, which is 0 on every
// path.
int RunProgram(const QStringList& arguments);

}  // namespace orvanta::bench
