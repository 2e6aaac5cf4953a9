// SPDX-License-Identifier: MIT
#include <QApplication>

#include "app/bench/program.h"
#include "app/ui/program_icon.h"

// The QApplication comes first because the icon and the argument list need it; RunProgram's result
// becomes the exit code.
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setWindowIcon(orvanta::bench::ProgramIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("orvanta"));
  return orvanta::bench::RunProgram(QApplication::arguments());
}
