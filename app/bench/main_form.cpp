// SPDX-License-Identifier: MIT
#include "app/bench/main_form.h"

#include <utility>

#include <QFont>
#include <QPalette>
#include <QString>

#include "app/logic/array_reader.h"
#include "app/logic/bitmap_holder.h"
#include "app/logic/fan_out.h"
#include "app/logic/image_file_loader.h"
#include "app/logic/index_router.h"
#include "app/logic/random_picker.h"
#include "app/logic/string_joiner.h"
#include "app/logic/string_list.h"
#include "app/logic/two_state_toggle.h"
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
#include "engine/catalogue.h"

namespace orvanta {

// Builds the test bench as a graph of elements whose links carry out its behaviour. The
// constructor creates the elements first and links them second, because linking dereferences the
// member pointers. A button click or timer tick then enters a hub, whose outputs in turn move the
// photo counter, load that photo into PictureBitmap, choose the effect and start the transition.
// Events push values along the links, while pull points let an element fetch a current value, such
// as the effect number, when it needs one. Start comes last, as it opens the event gate and shows
// the window.
TClassMainForm_4C1B980* MainForm = nullptr;

namespace {

using namespace bench;
using Sizing = TextLabel::Sizing;
using TabStop = TextLabel::TabStop;

// Shared by the label's first text and the joiner that rewrites it later, so the two cannot drift
// apart. The sign is not ASCII, hence fromUtf8 where a QString is made of it.
constexpr char kNumberPrefix[] = "Effect № - ";

// Relative to the working folder at the moment of loading.
constexpr char kPhotoPaths[] =
    ".\\Photos\\a.jpg\r\n.\\Photos\\b.jpg\r\n.\\Photos\\c.jpg\r\n.\\Photos\\d.jpg\r\n.\\Photos\\e.jpg\r\n"
    ".\\Photos\\f.jpg\r\n.\\Photos\\g.jpg\r\n.\\Photos\\h.jpg\r\n.\\Photos\\i.jpg\r\n.\\Photos\\j.jpg\r\n"
    ".\\Photos\\k.jpg\r\n.\\Photos\\l.jpg\r\n.\\Photos\\m.jpg";

constexpr int32_t kAutoPlayInterval = 3000;

// Changes copies of the label's font and palette and sets them back, so its face, size and other
// colours stay as they were.
void MakeBoldRed(TextLabel& label) {
  QFont font = label.font();
  font.setBold(true);
  label.setFont(font);
  QPalette colors = label.palette();
  colors.setColor(QPalette::WindowText, QColor(255, 0, 0));
  label.setPalette(colors);
}

}  // namespace

template <typename Kind, typename... Arguments>
Kind* TClassMainForm_4C1B980::Create(Arguments&&... arguments) {
  auto element = std::make_unique<Kind>(std::forward<Arguments>(arguments)...);
  // Taken before the move, which leaves element empty; created_ owns the object from then on and
  // the members only point to it.
  Kind* created = element.get();
  created_.push_back(std::move(element));
  return created;
}

TClassMainForm_4C1B980::TClassMainForm_4C1B980(ProcedureLookup lookup) {
  MainForm = this;
  CreateElements(std::move(lookup));
  Connect();
}

TClassMainForm_4C1B980::~TClassMainForm_4C1B980() {
  // The worker draws into the main picture's bitmap and reads the photo, so
  // it must have ended before the first element goes.
  Transition->Stop();
  while (!created_.empty()) created_.pop_back();
  // If another form has been constructed since, MainForm names that one and must be left alone.
  if (MainForm == this) MainForm = nullptr;
}

// The order here fixes the order of destruction: the window is made first, so the controls that
// are handed it are gone before it is.
void TClassMainForm_4C1B980::CreateElements(ProcedureLookup lookup) {
  // The bench:: is needed because inside this class MainWindow is the data member, which hides the
  // type; the same holds for RandomPicker and ProgressBar.
  MainWindow = Create<bench::MainWindow>();
  QWidget* window = MainWindow;

  Transition = Create<TVexaTransition>(std::move(lookup));
  // These repeat the starting values of the controls below (step 4, speed 20). Nothing is linked
  // yet, so a control's initial value cannot reach the transition by itself; change both places
  // together.
  Transition->SetStep(4);
  Transition->SetEffect(1);
  Transition->SetSpeed(20);
  Transition->SetClear(0);
  Transition->SetColor(0);

  PictureBitmap = Create<BitmapHolder>();
  NextButton = Create<PushButton>(window, QRect(90, 15, 65, 25), QStringLiteral("Next ->"));
  NextEffectHub = Create<FanOut>(1, 2);
  EffectCounter = Create<WrappingCounter>(WrappingCounter::Settings{1, kEffectCount, 1, 0});
  // The "1" is written out because the label is otherwise set only when EffectCounter fires an
  // event.
  NumberLabel = Create<TextLabel>(window, QRect(15, 45, 84, 20), QString::fromUtf8(kNumberPrefix) + "1", Sizing::Fixed,
                                  TabStop::No);
  // The second part is empty here; Connect links it to the effect counter's value.
  NumberText = Create<StringJoiner>(kNumberPrefix, "");
  AutoPlayBox = Create<CheckBox>(window, QRect(15, 65, 130, 20), QStringLiteral("Auto play 3/sec"));
  NameLabel =
      Create<TextLabel>(window, QRect(170, 305, 430, 19), QStringLiteral("Name effect"), Sizing::Fixed, TabStop::Yes);
  MakeBoldRed(*NameLabel);
  AutoPlaySwitch = Create<TwoStateToggle>();
  PreviewPicture = Create<PictureControl>(window, QRect(15, 250, 140, 92), PictureControl::Look::Stretched);
  ClearBox = Create<CheckBox>(window, QRect(15, 85, 145, 20), QStringLiteral("Clear previos image"));
  RandomBox = Create<CheckBox>(window, QRect(15, 105, 135, 20), QStringLiteral("Random effect"));
  // The same bounds as EffectCounter, which receives the picked number.
  RandomPicker = Create<bench::RandomPicker>(1.0, static_cast<double>(kEffectCount));
  NextEffectRouter = Create<IndexRouter>(2);
  ProgressBar = Create<bench::ProgressBar>(window, QRect(170, 325, 430, 19));
  MainPicture = Create<PictureControl>(window, QRect(170, 15, 430, 285), PictureControl::Look::Unscaled);
  StepUpDown = Create<UpDown>(window, QRect(15, 130, 20, 24), UpDown::Range{1, 10}, 4);
  StepEdit = Create<EditBox>(window, QRect(35, 130, 30, 25), QStringLiteral("4"));
  StepLabel = Create<TextLabel>(window, QRect(15, 155, 47, 20), QStringLiteral("Step"), Sizing::Fixed, TabStop::No);
  SpeedUpDown = Create<UpDown>(window, QRect(105, 130, 20, 24), UpDown::Range{10, 50}, 20);
  SpeedEdit = Create<EditBox>(window, QRect(125, 130, 30, 25), QStringLiteral("20"));
  SpeedLabel = Create<TextLabel>(window, QRect(105, 155, 52, 20), QStringLiteral("Speed"), Sizing::Fixed, TabStop::No);
  ColorBox = Create<ColorList>(window, QRect(15, 175, 140, 24));
  BackgroundLabel =
      Create<TextLabel>(window, QRect(15, 205, 77, 20), QStringLiteral("Background"), Sizing::ToText, TabStop::No);
  EventLabel =
      Create<TextLabel>(window, QRect(15, 232, 98, 15), QStringLiteral("Event onBitmap"), Sizing::ToText, TabStop::Yes);
  AutoPlayTimer = Create<WindowTimer>(kAutoPlayInterval);
  PhotoLoader = Create<ImageFileLoader>();
  PhotoList = Create<StringList>(kPhotoPaths);
  PhotoReader = Create<ArrayReader>();
  // The span 0 to 12 matches the thirteen paths in kPhotoPaths, so adding or removing a path means
  // changing the 12. ArrayReader refuses a negative position, so a count of -1 names no photo.
  PhotoCounter = Create<WrappingCounter>(WrappingCounter::Settings{0, 12, 1, -1});
  NextHub = Create<FanOut>(2, 3);
  BackButton = Create<PushButton>(window, QRect(15, 15, 65, 25), QStringLiteral("<- Back"));
  BackHub = Create<FanOut>(1, 4);
  BackEffectRouter = Create<IndexRouter>(2);
}

void TClassMainForm_4C1B980::Connect() {
  NextButton->click.Connect(*NextHub, 0, 0);
  AutoPlayTimer->tick.Connect(*NextHub, 1, 1);
  // The output order matters: the counter moves first because PhotoReader pulls its value on read,
  // and the effect comes last so that it starts with the new photo already in PictureBitmap.
  NextHub->outputs[0].Connect(*PhotoCounter, WrappingCounter::next, 0);
  NextHub->outputs[1].Connect(*PhotoReader, ArrayReader::read, 0);
  NextHub->outputs[2].Connect(*NextEffectHub, 0, 0);
  // The effect is chosen before doEffect, because the transition pulls its number from
  // EffectCounter.
  NextEffectHub->outputs[0].Connect(*NextEffectRouter, IndexRouter::route, 0);
  NextEffectHub->outputs[1].Connect(*Transition, TVexaTransition::doEffect, 0);
  NextEffectRouter->outputs[0].Connect(*EffectCounter, WrappingCounter::next, 0);
  NextEffectRouter->outputs[1].Connect(*RandomPicker, bench::RandomPicker::pick, 0);
  // The random number goes through the counter, not straight to the transition, so the label and
  // the transition take it from one place.
  RandomPicker->picked.Connect(*EffectCounter, WrappingCounter::set, 1);
  BackButton->click.Connect(*BackHub, 0, 0);
  BackHub->outputs[0].Connect(*PhotoCounter, WrappingCounter::previous, 1);
  BackHub->outputs[1].Connect(*PhotoReader, ArrayReader::read, 0);
  BackHub->outputs[2].Connect(*BackEffectRouter, IndexRouter::route, 0);
  BackHub->outputs[3].Connect(*Transition, TVexaTransition::doEffect, 0);
  // Output 1 of this router has no link: when RandomBox reports 1, Back changes the photo and
  // leaves the effect number as it is.
  BackEffectRouter->outputs[0].Connect(*EffectCounter, WrappingCounter::previous, 2);
  EffectCounter->events.stepped.Connect(*NumberText, StringJoiner::join, 0);
  EffectCounter->events.set.Connect(*NumberText, StringJoiner::join, 0);
  NumberText->joined.Connect(*NumberLabel, TextLabel::setText, 0);
  AutoPlayBox->clicked.Connect(*AutoPlaySwitch, TwoStateToggle::toggle, 0);
  AutoPlaySwitch->events.turnedOn.Connect(*AutoPlayTimer, IntervalTimer::start, 0);
  AutoPlaySwitch->events.turnedOff.Connect(*AutoPlayTimer, IntervalTimer::stop, 1);
  ClearBox->clicked.Connect(*Transition, TVexaTransition::doClear, 1);
  // The up-down is linked only to the edit box, and the transition listens to the edit box, so the
  // text shown is the one source of the step. Speed works the same way.
  StepUpDown->position.Connect(*StepEdit, EditBox::setText, 0);
  StepEdit->changed.Connect(*Transition, TVexaTransition::doStep, 2);
  SpeedUpDown->position.Connect(*SpeedEdit, EditBox::setText, 0);
  SpeedEdit->changed.Connect(*Transition, TVexaTransition::doSpeed, 3);
  ColorBox->selection.Connect(*Transition, TVexaTransition::doColor, 4);
  PhotoReader->readEvent.Connect(*PhotoLoader, ImageFileLoader::load, 0);
  PhotoLoader->loaded.Connect(*PictureBitmap, BitmapHolder::takeCopy, 0);
  Transition->events.onRefresh.Connect(*MainPicture, PictureControl::repaint, 2);
  Transition->events.onBitmap.Connect(*PreviewPicture, PictureControl::takeCopy, 0);
  Transition->events.onName.Connect(*NameLabel, TextLabel::setText, 0);
  Transition->events.onProgress.Connect(*ProgressBar, bench::ProgressBar::setPosition, 0);

  // From here on the links are pulled, not pushed. PictureBitmap hands out the same bitmap object
  // for its whole life, so loading a photo changes the content behind this point and not the
  // object.
  Transition->points.Picture.Connect(*PictureBitmap, BitmapHolder::bitmap);
  Transition->points.Display.Connect(*MainPicture, PictureControl::bitmap);
  Transition->points.Effect.Connect(*EffectCounter, WrappingCounter::value);
  NumberText->points.second.Connect(*EffectCounter, WrappingCounter::value);
  // Both routers pull the box's state when a value arrives, so ticking it takes effect at the next
  // press or tick: 0 steps the counter, 1 makes Next pick at random.
  NextEffectRouter->index.Connect(*RandomBox, CheckBox::state);
  BackEffectRouter->index.Connect(*RandomBox, CheckBox::state);
  PhotoReader->points.index.Connect(*PhotoCounter, WrappingCounter::value);
  PhotoReader->points.list.Connect(*PhotoList, StringList::list);

  // Next and Back replace the photo a running worker still reads: the
  // transition stops before their first output fires.
  NextHub->SetPrelude([this] { Transition->Stop(); });
  BackHub->SetPrelude([this] { Transition->Stop(); });
  // The main picture paints its bitmap under the lock the worker holds
  // while it draws a frame into it.
  Transition->SetDisplayLock(&MainPicture->BitmapLock());
}

// The gate opens before the window appears, so the user cannot act on a control while it is still
// closed.
void TClassMainForm_4C1B980::Start() {
  dataflow::OpenEventGate();
  MainWindow->show();
}

}  // namespace orvanta
