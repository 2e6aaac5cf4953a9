#include "app/bench/program.h"

#include <memory>

#include <QApplication>
#include <QMessageBox>

#include "app/bench/main_form.h"
#include "app/ui/desktop_colors.h"

namespace orvanta::bench {
namespace {

void ShowInformation() {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vexa Info"), QStringLiteral("Сделано в Vexa."),
                  QMessageBox::Ok);
  box.exec();
}

}  // namespace

int RunProgram(const QStringList& arguments) {
  if (arguments.size() > 1 && arguments[1] == QStringLiteral("/ih")) {
    ShowInformation();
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
