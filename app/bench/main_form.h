// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <vector>

#include "engine/transition.h"
#include "platform/dataflow.h"

namespace orvanta::bench {

class ArrayReader;
class BitmapHolder;
class CheckBox;
class ColorList;
class EditBox;
class FanOut;
class ImageFileLoader;
class IndexRouter;
class MainWindow;
class PictureControl;
class ProgressBar;
class PushButton;
class RandomPicker;
class StringJoiner;
class StringList;
class TextLabel;
class TwoStateToggle;
class UpDown;
class WindowTimer;
class WrappingCounter;

}  // namespace orvanta::bench

namespace orvanta {

// The application object: it creates every element of the test bench, sets
// its properties and links the elements, so that everything the bench does
// follows from the links. The window is created hidden; Start shows it.
//
// The members refer to elements the object owns. It frees them in the
// reverse order of their creation, which puts the main window first and
// the transition second, ahead of the member order.
class TClassMainForm_4C1B980 {
 public:
  // Tests pass a procedure lookup of their own; the program uses the
  // catalogue's.
  explicit TClassMainForm_4C1B980(ProcedureLookup lookup = CatalogueProcedure);
  virtual ~TClassMainForm_4C1B980();
  TClassMainForm_4C1B980(const TClassMainForm_4C1B980&) = delete;
  TClassMainForm_4C1B980& operator=(const TClassMainForm_4C1B980&) = delete;

  // Opens the event gate and shows the window.
  void Start();

  TVexaTransition* Transition = nullptr;
  bench::MainWindow* MainWindow = nullptr;
  bench::BitmapHolder* PictureBitmap = nullptr;
  bench::PushButton* NextButton = nullptr;
  bench::FanOut* NextEffectHub = nullptr;
  bench::WrappingCounter* EffectCounter = nullptr;
  bench::TextLabel* NumberLabel = nullptr;
  bench::StringJoiner* NumberText = nullptr;
  bench::CheckBox* AutoPlayBox = nullptr;
  bench::TextLabel* NameLabel = nullptr;
  bench::TwoStateToggle* AutoPlaySwitch = nullptr;
  bench::PictureControl* PreviewPicture = nullptr;
  bench::CheckBox* ClearBox = nullptr;
  bench::CheckBox* RandomBox = nullptr;
  bench::RandomPicker* RandomPicker = nullptr;
  bench::IndexRouter* NextEffectRouter = nullptr;
  bench::ProgressBar* ProgressBar = nullptr;
  bench::PictureControl* MainPicture = nullptr;
  bench::UpDown* StepUpDown = nullptr;
  bench::EditBox* StepEdit = nullptr;
  bench::TextLabel* StepLabel = nullptr;
  bench::UpDown* SpeedUpDown = nullptr;
  bench::EditBox* SpeedEdit = nullptr;
  bench::TextLabel* SpeedLabel = nullptr;
  bench::ColorList* ColorBox = nullptr;
  bench::TextLabel* BackgroundLabel = nullptr;
  bench::TextLabel* EventLabel = nullptr;
  bench::WindowTimer* AutoPlayTimer = nullptr;
  bench::ImageFileLoader* PhotoLoader = nullptr;
  bench::StringList* PhotoList = nullptr;
  bench::ArrayReader* PhotoReader = nullptr;
  bench::WrappingCounter* PhotoCounter = nullptr;
  bench::FanOut* NextHub = nullptr;
  bench::PushButton* BackButton = nullptr;
  bench::FanOut* BackHub = nullptr;
  bench::IndexRouter* BackEffectRouter = nullptr;

 private:
  template <typename Kind, typename... Arguments>
  Kind* Create(Arguments&&... arguments);
  void CreateElements(ProcedureLookup lookup);
  void Connect();

  // Every element in the order of creation; the owning side of the members.
  std::vector<std::unique_ptr<dataflow::Element>> created_;
};

// The process-wide reference to the application object: set by the
// constructor before it creates the first element, and cleared again by the
// destructor.
extern TClassMainForm_4C1B980* MainForm;

}  // namespace orvanta
