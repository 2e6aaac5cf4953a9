// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QApplication>
#include <QString>
#include <QTest>

#include "app/bench/main_form.h"
#include "app/ui/main_window.h"
#include "engine/transition.h"
#include "platform/bitmap.h"
#include "platform/raster.h"

namespace orvanta::bench::testing {

// What one frame of a run saw.
struct FrameRecord {
  int32_t effect;
  int32_t progress;
  uint32_t picture_handle;  // changes with every photo the bench copies in
  bool display_all_red;     // before the frame was drawn
};

// Stands in for the effect procedures: every frame copies the Picture into
// the Display and is recorded, so runs can be followed whichever effect
// families are built.
class FrameRecorder {
 public:
  ProcedureLookup Lookup() {
    return [this](int32_t effect) -> FrameProcedure {
      return [this, effect](FrameContext& context, Bitmap& display, const Bitmap& picture, int32_t, int32_t, int32_t,
                            int32_t, int32_t progress) {
        const bool red = AllPixels(display, 0x00FF0000u);
        DrawBitmap(context, display, 0, 0, picture);
        std::lock_guard guard(mutex_);
        frames_.push_back({effect, progress, picture.Handle(), red});
      };
    };
  }

  std::vector<FrameRecord> Frames() const {
    std::lock_guard guard(mutex_);
    return frames_;
  }

 private:
  static bool AllPixels(const Bitmap& bitmap, uint32_t value) {
    if (bitmap.Width() == 0 || bitmap.Height() == 0) return false;
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
      for (int32_t x = 0; x < bitmap.Width(); ++x) {
        if ((bitmap.PixelAt(x, y) & 0x00FFFFFFu) != value) return false;
      }
    }
    return true;
  }

  mutable std::mutex mutex_;
  std::vector<FrameRecord> frames_;
};

// A started test bench whose window is closed and whose application object
// is freed at the end, as the program does it.
class RunningBench {
 public:
  explicit RunningBench(FrameRecorder& recorder) : form_(std::make_unique<TClassMainForm_4C1B980>(recorder.Lookup())) {
    form_->Start();
    static_cast<void>(QTest::qWaitForWindowExposed(form_->MainWindow));
  }
  ~RunningBench() { Close(); }
  RunningBench(const RunningBench&) = delete;
  RunningBench& operator=(const RunningBench&) = delete;

  TClassMainForm_4C1B980* operator->() const { return form_.get(); }
  TClassMainForm_4C1B980& operator*() const { return *form_; }

  void Close() {
    if (!form_) return;
    form_->MainWindow->close();
    form_.reset();
  }

 private:
  std::unique_ptr<TClassMainForm_4C1B980> form_;
};

}  // namespace orvanta::bench::testing
