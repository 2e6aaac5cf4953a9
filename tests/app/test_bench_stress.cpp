// SPDX-License-Identifier: MIT
// A thousand seeded random user actions on the test bench while its
// transitions run with the real effects: Next, Back, the three check boxes,
// both up-downs and the colour list, then a close in the middle of a run.
// Meant for AddressSanitizer with leak checking as much as for its own
// checks: every control stays within its range and the labels follow.
#include <QComboBox>
#include <QTest>

#include <atomic>
#include <cstdint>
#include <random>

#include "app/bench/main_form.h"
#include "app/logic/wrapping_counter.h"
#include "app/ui/check_box.h"
#include "app/ui/color_list.h"
#include "app/ui/main_window.h"
#include "app/ui/push_button.h"
#include "app/ui/text_label.h"
#include "app/ui/up_down.h"
#include "engine/catalogue.h"

using namespace orvanta;
using namespace orvanta::bench;

namespace {

constexpr int kActions = 1000;
constexpr uint32_t kSeed = 1222;

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

}  // namespace

class BenchStressTest : public QObject {
  Q_OBJECT

 private slots:
  void thousandRandomActionsWithRunsUnderWayThenACloseDuringARun();
};

void BenchStressTest::thousandRandomActionsWithRunsUnderWayThenACloseDuringARun() {
  // The catalogue's own effects, counted on their way.
  std::atomic<long> frames{0};
  const ProcedureLookup lookup = [&frames](int32_t effect) -> FrameProcedure {
    FrameProcedure procedure = CatalogueProcedure(effect);
    if (!procedure) return {};
    return [&frames, procedure](FrameContext& context, Bitmap& display, const Bitmap& picture, int32_t width,
                                int32_t height, int32_t part_width, int32_t part_height, int32_t progress) {
      procedure(context, display, picture, width, height, part_width, part_height, progress);
      ++frames;
    };
  };
  auto form = std::make_unique<TClassMainForm_4C1B980>(lookup);
  form->Start();
  QVERIFY(QTest::qWaitForWindowExposed(form->MainWindow));

  std::mt19937 random(kSeed);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int runs_seen = 0;
  for (int action = 0; action < kActions; ++action) {
    switch (pick(0, 9)) {
      case 0:
      case 1:
      case 2: Click(form->NextButton); break;
      case 3:
      case 4: Click(form->BackButton); break;
      case 5: Click(pick(0, 2) == 0 ? form->AutoPlayBox : pick(0, 1) == 0 ? form->ClearBox : form->RandomBox); break;
      case 6: Click(pick(0, 1) == 0 ? &form->StepUpDown->UpArrow() : &form->StepUpDown->DownArrow()); break;
      case 7: Click(pick(0, 1) == 0 ? &form->SpeedUpDown->UpArrow() : &form->SpeedUpDown->DownArrow()); break;
      default:
        form->ColorBox->setFocus();
        QTest::keyClick(form->ColorBox, pick(0, 1) == 0 ? Qt::Key_Down : Qt::Key_Up);
        break;
    }
    if (form->Transition->Running()) ++runs_seen;
    // Let repaints, progress and auto-play ticks through now and then, and
    // sometimes long enough for a few frames at the pause the speed sets.
    const int pause = pick(0, 9);
    if (pause < 4) QTest::qWait(pause == 0 ? pick(20, 80) : pick(0, 4));

    const int32_t step = form->StepUpDown->Position(), speed = form->SpeedUpDown->Position();
    QVERIFY(step >= 1 && step <= 10);
    QVERIFY(speed >= 10 && speed <= 50);
    QCOMPARE(form->Transition->Step(), step);
    QCOMPARE(form->Transition->Speed(), speed);
    QVERIFY(form->PhotoCounter->Value() >= -1 && form->PhotoCounter->Value() <= 12);
    const int32_t effect = form->EffectCounter->Value();
    QVERIFY(effect >= 0 && effect <= kEffectCount);
    if (effect > 0) QCOMPARE(form->NumberLabel->text(), QStringLiteral("Effect № - %1").arg(effect));
  }
  // Most actions found a run under way, and the runs drew frames.
  QVERIFY(runs_seen > kActions / 2);
  QVERIFY(frames > 0);

  Click(form->NextButton);
  QVERIFY(form->Transition->Running());
  form->MainWindow->close();
  const long drawn = frames;
  form.reset();  // stops the worker, then frees every element
  QVERIFY(frames <= drawn + 1);
  qInfo("%d actions, %ld frames drawn, %d actions during a run", kActions, drawn, runs_seen);
}

QTEST_MAIN(BenchStressTest)
#include "test_bench_stress.moc"
