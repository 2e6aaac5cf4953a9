// SPDX-License-Identifier: MIT
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

#include "app/bench/information_box.h"
#include "app/bench/main_form.h"
#include "app/bench/program.h"
#include "app/logic/bitmap_holder.h"
#include "app/logic/image_file_loader.h"
#include "app/logic/wrapping_counter.h"
#include "app/ui/check_box.h"
#include "app/ui/color_list.h"
#include "app/ui/edit_box.h"
#include "app/ui/main_window.h"
#include "app/ui/picture_control.h"
#include "app/ui/progress_bar.h"
#include "app/ui/push_button.h"
#include "app/ui/text_label.h"
#include "app/ui/up_down.h"
#include "app/ui/window_timer.h"
#include "bench_fixture.h"
#include "engine/catalogue.h"
#include "platform/codec.h"

using namespace orvanta;
using namespace orvanta::bench;
using testing::FrameRecord;
using testing::FrameRecorder;
using testing::RunningBench;

namespace {

const QString kNumber = QStringLiteral("Effect № - %1");

// Compares the low 24 bits of each pixel and ignores the top byte. The sizes are compared first,
// so every coordinate read exists in both. Two bitmaps without pixels count as the same, which the
// photo fallback test uses for a file that is no picture.
bool SameBitmap(const Bitmap& expected, const Bitmap& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) return false;
  for (int32_t y = 0; y < expected.Height(); ++y) {
    for (int32_t x = 0; x < expected.Width(); ++x) {
      if ((expected.PixelAt(x, y) & 0xFFFFFFu) != (actual.PixelAt(x, y) & 0xFFFFFFu)) return false;
    }
  }
  return true;
}

// The path is relative to the working folder at the time of the call. A file that gives no bitmap
// yields an empty one instead of an error.
Bitmap Photo(const QString& path) {
  DecodeResult decoded = DecodeImageFile(path.toStdString());
  return decoded.bitmap.value_or(Bitmap());
}

// The name is passed with its length, so it needs no terminating zero. An effect the catalogue
// does not know gives a null string.
QString NameOf(int32_t effect) {
  const auto info = LookupEffect(effect);
  return info ? QString::fromUtf8(info->name.data(), static_cast<qsizetype>(info->name.size())) : QString();
}

// The click is delivered before this returns, so what it changes directly can be checked on the
// next line; work done by the event loop or the worker still has to be waited for.
void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// The window made the active one, so that keys reach its controls.
bool Activate(TClassMainForm_4C1B980& form) {
  form.MainWindow->activateWindow();
  return QTest::qWaitForWindowActive(form.MainWindow);
}

// Keeps the event loop going while it waits, for at most ten seconds. A failed check here leaves
// only this helper: the failure is recorded and the calling test goes on.
void WaitForRunEnd(TClassMainForm_4C1B980& form) { QTRY_VERIFY_WITH_TIMEOUT(!form.Transition->Running(), 10000); }

// The state one Next or Back leaves: photo index, the photo's file, effect.
void ExpectShown(TClassMainForm_4C1B980& form, int32_t photo, const char* file, int32_t effect) {
  // Does not wait for the run: the counters, the loaded photo and the labels must be right as soon
  // as the click returns. The photo is decoded again from its file for the comparison.
  QCOMPARE(form.PhotoCounter->Value(), photo);
  QVERIFY(SameBitmap(Photo(QStringLiteral("Photos/") + file), form.PhotoLoader->Result()));
  QCOMPARE(form.EffectCounter->Value(), effect);
  QCOMPARE(form.NumberLabel->text(), kNumber.arg(effect));
  QCOMPARE(form.NameLabel->text(), NameOf(effect));
}

// Calls check once the event loop runs, then keeps calling it every few
// milliseconds until it returns true: used to act inside a modal loop.
void WhenReady(const std::function<bool()>& check) {
  // Needed because RunProgram does not return until its window or box is closed, so the check must
  // be in place before that call. The timer has no parent and deletes itself once check returns
  // true; whatever check captures by reference must live until then.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, check] {
    if (check()) timer->deleteLater();
  });
  timer->start();
}

}  // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data is no
// test: it fills the table over which the slot of the same name runs, once for each row.
class BenchWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsSitAtTheirPlaces();
  void tabTravelsOverSixControls();
  void tabStopsShowTheirFocus();
  void returnAndSpacePressTheFocusedButton();
  void firstNextShowsPhotoAAndEffectOne();
  void firstBackAndWrapAround();
  void randomEffectAndBack();
  void backWithRandomBeforeAnyNextSaysThereIsNoEffect();
  void autoPlayTicksEveryThreeSeconds();
  void stepAndSpeedStopAtTheirEnds();
  void secondNextStopsTheFirstRun();
  void clearingWithRedStartsFromRed();
  void colourListDropsDownAFewRows();
  void photoFallbacksInAnotherWorkingFolder();
  void closingDuringARunEndsCleanly();
  void informationSwitchShowsOnlyTheBox_data();
  void informationSwitchShowsOnlyTheBox();
  void otherArgumentsStartTheBench_data();
  void otherArgumentsStartTheBench();
};

void BenchWindowTest::controlsSitAtTheirPlaces() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  QWidget* window = form->MainWindow;
  QCOMPARE(window->size(), QSize(616, 366));
  // Equal limits mean that the window cannot be resized.
  QCOMPARE(window->minimumSize(), window->maximumSize());
  QCOMPARE(window->windowTitle(), QStringLiteral("Orvanta (beta version)"));
  QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
  // Centring 616 by 366 alone would give (204, 201). The expected point fits a window 6 wider and
  // 28 higher: (1024 - 622) / 2 = 201 and (768 - 394) / 2 = 187.
  QCOMPARE(MainWindow::CentredOn(QSize(1024, 768)), QPoint(201, 187));

  struct Place {
    QWidget* control;
    QRect rect;
  };
  const Place places[] = {
      {form->NextButton, {90, 15, 65, 25}},       {form->NumberLabel, {15, 45, 84, 20}},
      {form->AutoPlayBox, {15, 65, 130, 20}},     {form->NameLabel, {170, 305, 430, 19}},
      {form->PreviewPicture, {15, 250, 140, 92}}, {form->ClearBox, {15, 85, 145, 20}},
      {form->RandomBox, {15, 105, 135, 20}},      {form->ProgressBar, {170, 325, 430, 19}},
      {form->MainPicture, {170, 15, 430, 285}},   {form->StepUpDown, {15, 130, 20, 24}},
      {form->StepEdit, {35, 130, 30, 25}},        {form->StepLabel, {15, 155, 47, 20}},
      {form->SpeedUpDown, {105, 130, 20, 24}},    {form->SpeedEdit, {125, 130, 30, 25}},
      {form->SpeedLabel, {105, 155, 52, 20}},     {form->ColorBox, {15, 175, 140, 24}},
      {form->BackButton, {15, 15, 65, 25}},
  };
  for (const Place& place : places) QCOMPARE(place.control->geometry(), place.rect);
  // These two take the extent of their text instead of their stored size.
  for (TextLabel* label : {form->BackgroundLabel, form->EventLabel}) {
    // Computed from the label's own font, because the extent of a text differs with the fonts
    // installed.
    const QFontMetrics metrics(label->font());
    QCOMPARE(label->size(), QSize(metrics.horizontalAdvance(label->text()), metrics.height()));
  }
  QCOMPARE(form->BackgroundLabel->pos(), QPoint(15, 205));
  QCOMPARE(form->EventLabel->pos(), QPoint(15, 232));
  QCOMPARE(form->MainPicture->ClientArea().size(), QSize(420, 275));

  // Before any Next the label already shows 1 and the transition holds effect 1, while the effect
  // counter still stands at 0.
  QCOMPARE(form->NumberLabel->text(), kNumber.arg(1));
  QCOMPARE(form->NameLabel->text(), QStringLiteral("Name effect"));
  QVERIFY(form->NameLabel->font().bold());
  QCOMPARE(form->StepEdit->text(), QStringLiteral("4"));
  QCOMPARE(form->SpeedEdit->text(), QStringLiteral("20"));
  QVERIFY(form->StepEdit->isReadOnly());
  QCOMPARE(form->ColorBox->count(), 47);
  QCOMPARE(form->ColorBox->currentText(), QStringLiteral("Black"));
  QCOMPARE(form->ColorBox->view()->sizeHintForRow(0), 20);
  // ColorAt counts from 0, so 9 is the tenth row, Red. Colours keep red in the low byte, hence
  // 0x0000FF.
  QCOMPARE(form->ColorBox->ColorAt(9), 0x0000FFu);
  QCOMPARE(form->Transition->Step(), 4);
  QCOMPARE(form->Transition->Speed(), 20);
  QCOMPARE(form->Transition->Effect(), 1);

  // Typing into a read-only edit box changes nothing.
  Click(form->StepEdit);
  QTest::keyClicks(form->StepEdit, "7");
  QCOMPARE(form->StepEdit->text(), QStringLiteral("4"));
  QCOMPARE(form->Transition->Step(), 4);
}

void BenchWindowTest::tabTravelsOverSixControls() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  QVERIFY(Activate(*form));
  // Starts on the last control of the expected list, so six Tabs lead once round the ring and back
  // here. The buttons, check boxes, up-downs and edit boxes are not stops.
  form->NameLabel->setFocus(Qt::TabFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->NameLabel));
  const QWidget* expected[] = {form->PreviewPicture, form->ProgressBar, form->MainPicture,
                               form->ColorBox,       form->EventLabel,  form->NameLabel};
  for (const QWidget* next : expected) {
    // The key goes to whichever control holds the focus now, so each press continues from where
    // the last one led.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
}

// Each stop looks different once the Tab key has moved the focus to it.
void BenchWindowTest::tabStopsShowTheirFocus() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  QVERIFY(Activate(*form));
  // EventLabel comes just before NameLabel in the Tab order, so the first Tab lands on the first
  // entry of stops.
  form->EventLabel->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(form->EventLabel->hasFocus());
  const std::pair<QWidget*, const char*> stops[] = {
      {form->NameLabel, "NameLabel"},     {form->PreviewPicture, "PreviewPicture"}, {form->ProgressBar, "ProgressBar"},
      {form->MainPicture, "MainPicture"}, {form->ColorBox, "ColorBox"},             {form->EventLabel, "EventLabel"}};
  for (const auto& [stop, name] : stops) {
    // Must be taken before the Tab, while the focus is still on the stop before; the later picture
    // then differs only if the control draws its focus.
    const QImage without = stop->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(stop->hasFocus());
    QTRY_VERIFY2(stop->grab().toImage() != without, name);
  }
}

// Once a click has focused a button, Return and Space press it again.
void BenchWindowTest::returnAndSpacePressTheFocusedButton() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  QVERIFY(Activate(*form));
  // The photo is the index expected after the press. The counter starts at -1, so four presses of
  // Next end at 3 and three of Back return to 0.
  struct Press {
    PushButton* button;
    Qt::Key key;  // 0: a click
    int32_t photo;
  };
  const Press presses[] = {{form->NextButton, Qt::Key(0), 0},     {form->NextButton, Qt::Key_Return, 1},
                           {form->NextButton, Qt::Key_Space, 2},  {form->NextButton, Qt::Key_Enter, 3},
                           {form->BackButton, Qt::Key(0), 2},     {form->BackButton, Qt::Key_Return, 1},
                           {form->BackButton, Qt::Key_Space, 0}};
  for (const Press& press : presses) {
    if (press.key == Qt::Key(0)) {
      Click(press.button);
      // The keys that follow are meant for a button focused by this click, so the focus has to
      // have arrived before the next entry.
      QTRY_VERIFY(press.button->hasFocus());
    } else {
      QTest::keyClick(press.button, press.key);
    }
    QCOMPARE(form->PhotoCounter->Value(), press.photo);
  }
  // The presses come without waiting, so they also land while an earlier run is under way; only
  // the last run is waited for.
  WaitForRunEnd(*form);
}

void BenchWindowTest::firstNextShowsPhotoAAndEffectOne() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  Click(form->NextButton);
  ExpectShown(*form, 0, "a.jpg", 1);
  QCOMPARE(form->NameLabel->text(), QStringLiteral("Expand from right"));
  WaitForRunEnd(*form);

  const std::vector<FrameRecord> frames = recorder.Frames();
  // The step is 4, so 25 frames reach 100 and one more follows with 104, which makes 26.
  QCOMPARE(frames.size(), std::size_t{26});
  QCOMPARE(frames.front().progress, 4);
  QCOMPARE(frames.back().progress, 104);
  // The bar returns to 0 through the event loop, perhaps a little after the run has ended, so this
  // check waits.
  QTRY_COMPARE(form->ProgressBar->Position(), 0);
  // The main picture holds the finished frame and the preview a copy of it.
  const Bitmap photo = Photo("Photos/a.jpg");
  QVERIFY(SameBitmap(photo, form->MainPicture->OwnBitmap()));
  QVERIFY(SameBitmap(photo, form->PreviewPicture->OwnBitmap()));
}

// Both counters start below their ranges, the photo at -1 and the effect at 0, so the first Back
// takes each to its maximum. Next then wraps both to their minimum, and Back returns them. The
// clicks do not wait for the runs between them.
void BenchWindowTest::firstBackAndWrapAround() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  Click(form->BackButton);
  ExpectShown(*form, 12, "m.jpg", kEffectCount);
  QCOMPARE(form->NameLabel->text(), QString::fromUtf8(LookupEffect(kEffectCount)->name.data()));
  Click(form->NextButton);
  ExpectShown(*form, 0, "a.jpg", 1);
  Click(form->BackButton);
  ExpectShown(*form, 12, "m.jpg", kEffectCount);
  WaitForRunEnd(*form);
}

void BenchWindowTest::randomEffectAndBack() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  Click(form->RandomBox);
  Click(form->NextButton);
  // The picker's first number from its fixed start.
  ExpectShown(*form, 0, "a.jpg", 140);
  // With Random off again, Next counts on from the number picked: 140 becomes 141, so the pick was
  // stored in the effect counter.
  Click(form->RandomBox);
  Click(form->NextButton);
  ExpectShown(*form, 1, "b.jpg", 141);

  // Back with Random on moves only the photo, from 1 to 0; the effect stays 141 and no new number
  // is picked.
  Click(form->RandomBox);
  Click(form->BackButton);
  ExpectShown(*form, 0, "a.jpg", 141);
  WaitForRunEnd(*form);
  QCOMPARE(recorder.Frames().back().effect, 141);
}

void BenchWindowTest::backWithRandomBeforeAnyNextSaysThereIsNoEffect() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  Click(form->RandomBox);
  Click(form->BackButton);
  // The effect counter is still at its start, 0, which names no effect:
  // nothing runs, the picture stays as it was, and the name's place says so.
  QCOMPARE(form->PhotoCounter->Value(), 12);
  QCOMPARE(form->EffectCounter->Value(), 0);
  // The number label keeps its starting text, as there is no effect to announce.
  QCOMPARE(form->NumberLabel->text(), kNumber.arg(1));
  QCOMPARE(form->NameLabel->text(), QStringLiteral("No effect 0"));
  QVERIFY(!form->Transition->Running());
  QVERIFY(recorder.Frames().empty());
  QCOMPARE(form->MainPicture->OwnBitmap().Width(), 0);
}

void BenchWindowTest::autoPlayTicksEveryThreeSeconds() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  QElapsedTimer clock;
  // Started before the click, so the time measured is never shorter than the timer's own.
  clock.start();
  Click(form->AutoPlayBox);
  QVERIFY(form->AutoPlayBox->isChecked());
  QCOMPARE(form->AutoPlayTimer->Clock().interval(), 3000);
  QVERIFY(form->AutoPlayTimer->Clock().isActive());
  // Switching on does not act as a first tick: nothing moves until a full interval has passed.
  QCOMPARE(form->PhotoCounter->Value(), -1);
  QVERIFY(!form->Transition->Running());

  QTRY_COMPARE_WITH_TIMEOUT(form->PhotoCounter->Value(), 0, 6000);
  // Allows 100 ms below the interval of 3000, as timers are not exact; the wait above gives up
  // after two intervals.
  QVERIFY(clock.elapsed() >= 2900);
  QCOMPARE(form->EffectCounter->Value(), 1);

  // Switching off stops the ticks, not the run under way.
  Click(form->AutoPlayBox);
  QVERIFY(!form->AutoPlayTimer->Clock().isActive());
  WaitForRunEnd(*form);
  QCOMPARE(recorder.Frames().size(), std::size_t{26});
}

void BenchWindowTest::stepAndSpeedStopAtTheirEnds() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  // The step starts at 4, so six presses reach 10 and the seventh must change nothing. Likewise
  // the speed below goes from 20 to 10 in ten presses, and the eleventh is spare.
  for (int press = 0; press < 7; ++press) Click(&form->StepUpDown->UpArrow());
  QCOMPARE(form->StepUpDown->Position(), 10);
  QCOMPARE(form->StepEdit->text(), QStringLiteral("10"));
  QCOMPARE(form->Transition->Step(), 10);
  for (int press = 0; press < 11; ++press) Click(&form->SpeedUpDown->DownArrow());
  QCOMPARE(form->SpeedUpDown->Position(), 10);
  QCOMPARE(form->SpeedEdit->text(), QStringLiteral("10"));
  QCOMPARE(form->Transition->Speed(), 10);
  // After a click has focused it, the keys move it too.
  QTest::keyClick(form->StepUpDown, Qt::Key_Down);
  QCOMPARE(form->Transition->Step(), 9);

  Click(form->NextButton);
  WaitForRunEnd(*form);
  // Twelve steps of 9 give 108, the first value past 100, and as with step 4 one more frame
  // follows.
  QCOMPARE(recorder.Frames().size(), std::size_t{1 + 12});  // 1 + ceil(100 / 9)
}

void BenchWindowTest::secondNextStopsTheFirstRun() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  // A slow pause leaves time to look between the two runs.
  for (int press = 0; press < 30; ++press) Click(&form->SpeedUpDown->UpArrow());
  QCOMPARE(form->Transition->Speed(), 50);

  Click(form->NextButton);
  QTRY_VERIFY(recorder.Frames().size() >= 2);
  // Read before the second click, because the worker goes on drawing until that click stops it.
  const std::size_t before = recorder.Frames().size();
  Click(form->NextButton);
  // The new run has not yet reported through the event loop, so the bar must already have been set
  // back by the click itself.
  QCOMPARE(form->ProgressBar->Position(), 0);
  ExpectShown(*form, 1, "b.jpg", 2);
  WaitForRunEnd(*form);

  const std::vector<FrameRecord> frames = recorder.Frames();
  // The recorder keeps the frames of both runs in one list. Every photo copied in has its own
  // handle, so the first frame with another handle begins the second run.
  const uint32_t first_photo = frames.front().picture_handle;
  std::size_t second_start = 0;
  while (second_start < frames.size() && frames[second_start].picture_handle == first_photo) ++second_start;
  QVERIFY(second_start <= before + 1);  // at most the frame under way
  // A full count, with progress starting at 4 again, shows that the second run begins anew and
  // does not carry on from the first.
  QCOMPARE(frames.size() - second_start, std::size_t{26});
  QCOMPARE(frames[second_start].progress, 4);
  QCOMPARE(frames[second_start].effect, 2);
}

void BenchWindowTest::clearingWithRedStartsFromRed() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  Click(form->ClearBox);
  QCOMPARE(form->Transition->Clear(), 1);
  form->ColorBox->setFocus();
  // The list starts on row 0, Black, so nine Down keys reach row 9, Red.
  for (int row = 1; row < 10; ++row) QTest::keyClick(form->ColorBox, Qt::Key_Down);
  QCOMPARE(form->ColorBox->currentText(), QStringLiteral("Red"));
  // The same red in two byte orders: a colour has it in the low byte, 0x0000FF, while the recorder
  // compares pixels with 0x00FF0000.
  QCOMPARE(form->Transition->Color(), 0x0000FFu);

  Click(form->NextButton);
  WaitForRunEnd(*form);
  const std::vector<FrameRecord> frames = recorder.Frames();
  QVERIFY(!frames.empty());
  // The flag is taken before the recorder draws, so on the first frame it shows that the display
  // was filled with red ahead of the run. By the last frame the photo has covered it.
  QVERIFY(frames.front().display_all_red);
  QVERIFY(!frames.back().display_all_red);
}

void BenchWindowTest::colourListDropsDownAFewRows() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  ColorList* list = form->ColorBox;
  QWidget* window = form->MainWindow;
  const QRect screen = window->screen()->geometry();
  // The rows are shown in a top-level window of their own, so its position is in screen
  // coordinates, and the field is mapped to the same ones below.
  QWidget* popup = list->view()->window();
  // Where the window is centred, and where the field nearly touches the
  // bottom of the screen: below the field, or above it, never over it
  // (sharing at most the edge line of its frame).
  for (const bool near_bottom : {false, true}) {
    // Brings the lower edge of the field to within some 20 pixels of the bottom of the screen,
    // which leaves no room for eight rows beneath it.
    if (near_bottom) window->move(window->x(), screen.bottom() - list->y() - list->height() - 20);
    // Lets the pending window events through first, so that the field's position is read after the
    // move.
    QTest::qWait(0);
    const QRect field(list->mapToGlobal(QPoint(0, 0)), list->size());
    list->showPopup();
    QTRY_VERIFY(popup->isVisible());
    const QRect open = popup->geometry();
    if (near_bottom) {
      QVERIFY2(open.bottom() <= field.top(), "the list opens above the field");
    } else {
      QVERIFY2(open.top() >= field.bottom(), "the list opens below the field");
    }
    QVERIFY(screen.contains(open));
    QCOMPARE(open.left(), field.left());
    // Eight rows, with up to 10 pixels more for the frame.
    QVERIFY(open.height() >= 8 * ColorList::kRowHeight && open.height() <= 8 * ColorList::kRowHeight + 10);
    QVERIFY(list->view()->verticalScrollBar()->isVisible());
    // Every name whole, beside the scroll bar, from where the row draws it.
    const QFontMetrics metrics(list->font());
    // The text starts behind the width of a "W" and 24 pixels, and this must agree with how the
    // list draws its rows; if that changes, this sum has to follow.
    const int text_left = metrics.horizontalAdvance(QLatin1Char('W')) + 24;
    for (int row = 0; row < list->count(); ++row) {
      QVERIFY2(text_left + metrics.horizontalAdvance(list->itemText(row)) <= list->view()->viewport()->width(),
               qPrintable(list->itemText(row) + " is cut off"));
    }
    // Opening the list must not move the selection from the first row.
    QCOMPARE(list->view()->currentIndex().row(), 0);
    list->hidePopup();
    QTRY_VERIFY(!popup->isVisible());
  }
}

void BenchWindowTest::photoFallbacksInAnotherWorkingFolder() {
  // Made absolute before the working folder changes, since the bundled photo is copied from here
  // later.
  const QString bundled = QDir::currentPath() + "/Photos/";
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString previous = QDir::currentPath();
  QVERIFY(QDir::setCurrent(folder.path()));

  FrameRecorder recorder;
  {
    // No Photos folder at all: the first run works on an empty picture.
    RunningBench form(recorder);
    Click(form->NextButton);
    QCOMPARE(form->PictureBitmap->Held().Width(), 0);
    WaitForRunEnd(*form);
    QCOMPARE(form->MainPicture->OwnBitmap().Width(), 0);
    QCOMPARE(form->MainPicture->OwnBitmap().Height(), 0);
  }

  // a is a photo, b is missing, c is a folder, d is no picture.
  QVERIFY(QDir().mkpath("Photos/c.jpg"));
  QVERIFY(QFile::copy(bundled + "a.jpg", "Photos/a.jpg"));
  QFile text("Photos/d.jpg");
  QVERIFY(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  const Bitmap a = Photo("Photos/a.jpg");
  const Bitmap empty;
  RunningBench form(recorder);
  // One entry for each Next. The missing file and the folder both leave photo a in place, while
  // d.jpg, a file that cannot be decoded, replaces it with an empty bitmap.
  const Bitmap* expected[] = {&a, &a, &a, &empty};
  for (const Bitmap* photo : expected) {
    Click(form->NextButton);
    QVERIFY(SameBitmap(*photo, form->PictureBitmap->Held()));
  }
  WaitForRunEnd(*form);
  // The bench is closed by hand so that nothing uses the temporary folder when the working folder
  // changes back; the folder itself is deleted when the test returns.
  form.Close();
  QVERIFY(QDir::setCurrent(previous));
}

void BenchWindowTest::closingDuringARunEndsCleanly() {
  FrameRecorder recorder;
  RunningBench form(recorder);
  Click(form->NextButton);
  QVERIFY(form->Transition->Running());
  form->MainWindow->close();
  // Closing the window already shuts the gate, while the form still exists and its worker may
  // still be drawing.
  QVERIFY(!dataflow::EventGateOpen());
  const std::size_t frames = recorder.Frames().size();
  form.Close();  // stops the worker, then frees every element
  QVERIFY(recorder.Frames().size() <= frames + 1);
}

// In the second row the quotation marks are part of the argument itself, and it must work like the
// plain one.
void BenchWindowTest::informationSwitchShowsOnlyTheBox_data() {
  QTest::addColumn<QString>("argument");
  QTest::newRow("plain") << QStringLiteral("/ih");
  QTest::newRow("in quotes") << QStringLiteral("\"/ih\"");
}

void BenchWindowTest::informationSwitchShowsOnlyTheBox() {
  QFETCH(QString, argument);
  bool seen = false;
  // Set up before RunProgram, which blocks until the box is closed. Each call looks for one of two
  // outcomes, the bench or the box, and returns false to be called again while neither is there.
  WhenReady([&seen] {
    if (MainForm != nullptr) {  // the bench started instead: end it so the test fails, not hangs
      MainForm->MainWindow->close();
      return true;
    }
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return false;
    seen = true;
    // A failing QCOMPARE returns from the function it stands in. Inside this inner lambda it skips
    // only the remaining checks, so the box is still clicked away and RunProgram can return.
    [&] {
      QCOMPARE(box->text(), QStringLiteral("Сделано в Vexa."));
      QCOMPARE(box->windowTitle(), QStringLiteral("Vexa Info"));
      QCOMPARE(box->buttons().size(), qsizetype{1});
      QCOMPARE(box->standardButtons(), QMessageBox::Ok);
      QVERIFY(box->width() >= WidthForTitle(box->windowTitle()));
      QCOMPARE(MainForm, nullptr);
    }();
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  QCOMPARE(RunProgram({"orvanta", argument}), 0);
  QVERIFY(seen);
  QCOMPARE(MainForm, nullptr);
}

// Near misses that must not count as the switch: it has to be the first argument, in small
// letters, with a slash and nothing after it.
void BenchWindowTest::otherArgumentsStartTheBench_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("capitals") << QStringList{"orvanta", "/IH"};
  QTest::newRow("more after the switch") << QStringList{"orvanta", "/ihx"};
  QTest::newRow("minus sign") << QStringList{"orvanta", "-ih"};
  QTest::newRow("capitals in quotes") << QStringList{"orvanta", "\"/IH\""};
  QTest::newRow("second argument") << QStringList{"orvanta", "x", "/ih"};
  QTest::newRow("none") << QStringList{"orvanta"};
}

void BenchWindowTest::otherArgumentsStartTheBench() {
  QFETCH(QStringList, arguments);
  bool started = false;
  WhenReady([&started] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box->button(QMessageBox::Ok)->click();  // the box came instead: the test fails, not hangs
      return true;
    }
    // The form can exist before its window is shown, so the check waits for both.
    if (MainForm == nullptr || !MainForm->MainWindow->isVisible()) return false;
    // Must be read before the close, which shuts the gate. The result is tested after RunProgram
    // has returned, outside the timer's callback.
    started = QApplication::activeModalWidget() == nullptr && dataflow::EventGateOpen();
    MainForm->MainWindow->close();
    return true;
  });
  QCOMPARE(RunProgram(arguments), 0);
  QVERIFY(started);
  // By the time RunProgram returns, the form must be gone and the gate shut, so the next row
  // starts from the same state.
  QCOMPARE(MainForm, nullptr);
  QVERIFY(!dataflow::EventGateOpen());
}

QTEST_MAIN(BenchWindowTest)
#include "test_bench_window.moc"
