// SPDX-License-Identifier: MIT
#include "app/bench/program.h"

#include <memory>

#include <QApplication>

#include "app/bench/information_box.h"
#include "app/bench/main_form.h"
#include "app/ui/desktop_colors.h"

namespace orvanta::bench {
namespace {

// The argument as the desktop's command line would give it: a pair of double
// quotes around it is removed.
QString WithoutQuotes(const QString& argument) {
  const QChar quote(u'"');
  if (argument.size() >= 2 && argument.front() == quote && argument.back() == quote) {
    return argument.mid(1, argument.size() - 2);
  }
  return argument;
}

}  // namespace

int RunProgram(const QStringList& arguments) {
  if (arguments.size() > 1 && WithoutQuotes(arguments[1]) == QStringLiteral("/ih")) {
    ShowInformationBox();
    return 0;
  }
  TakeSystemColorsFrom(QApplication::palette());
  auto form = std::make_unique<TClassMainForm_4C1B980>();
  MainForm = form.get();
  form->Start();
  QApplication::exec();
  form.reset();
  return 0;
}

}  // namespace orvanta::bench
