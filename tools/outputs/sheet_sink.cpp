// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/codec.h"
#include "platform/raster.h"
#include "tools/digit_font.h"
#include "tools/fit.h"
#include "tools/frame_sink.h"
#include "tools/temporary_output.h"

namespace orvanta::cli {
namespace {

// Builds one still picture out of a run: the constructor picks the frame numbers to keep and sizes
// a grid for them, Frame scales each kept frame into its cell with its number below, and Finish
// encodes the sheet and commits the file. Frames arrive without a number, so Frame has to be
// called once per frame in run order, the first call being frame 1. The sheet stays in memory
// until Finish, which alone writes to the output.
constexpr int32_t kMaxSheetWidth = 1600;
constexpr int32_t kGap = 4;
constexpr int kLabelScale = 2;
constexpr int32_t kLabelHeight = kGlyphHeight * kLabelScale + 2 * kGap;
constexpr uint32_t kBackground = 0x001E1E1E;
constexpr uint32_t kLabelColour = 0x00FFFFFF;

// A contact sheet: evenly spaced frames of the run side by side, each with
// its frame number beneath, in one PNG.
class SheetSink : public FrameSink {
 public:
  SheetSink(const OutputOptions& options, TemporaryOutput file) : options_(options), file_(std::move(file)) {
    // First and last frame always, the rest spread evenly between them.
    const int32_t count = std::min(options.sheet_frames, options.frame_count);
    for (int32_t i = 0; i < count; ++i) {
      // Numbers count from 1: 4 tiles of a 10-frame run give 1 + 0, 3, 6 and 9, so frames 1, 4, 7
      // and 10. A single tile shows the last frame, since count - 1 would be a zero divisor. As
      // count never exceeds the frame count, no number is chosen twice.
      chosen_.push_back(count == 1 ? options.frame_count
                                   : 1 + static_cast<int32_t>(std::lround(static_cast<double>(i) *
                                                                          (options.frame_count - 1) / (count - 1))));
    }
    columns_ = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    rows_ = (count + columns_ - 1) / columns_;
    // The limit covers the tiles alone and the gaps come on top: 4 columns of 800 pixels scale by
    // 0.5 to 400 each, and the sheet is 4 + 4 * 404 = 1620 wide. Small frames are never enlarged.
    const double scale = std::min(1.0, static_cast<double>(kMaxSheetWidth) / (columns_ * options.width));
    tile_width_ = std::max<int32_t>(1, static_cast<int32_t>(std::lround(options.width * scale)));
    tile_height_ = std::max<int32_t>(1, static_cast<int32_t>(std::lround(options.height * scale)));
    sheet_ = Bitmap(kGap + columns_ * (tile_width_ + kGap), kGap + rows_ * (tile_height_ + kLabelHeight),
                    PixelFormat::Bits24);
    FillRect(context_, sheet_, Rect{0, 0, sheet_.Width(), sheet_.Height()}, kBackground);
  }

  void Frame(const Bitmap& display) override {
    ++frame_;
    const auto found = std::find(chosen_.begin(), chosen_.end(), frame_);
    if (found == chosen_.end()) return;
    // The position in chosen_ is also the cell, filled row by row: with 3 columns, index 4 lands
    // in column 1 of row 1.
    const int32_t index = static_cast<int32_t>(found - chosen_.begin());
    const int32_t left = kGap + (index % columns_) * (tile_width_ + kGap);
    const int32_t top = kGap + (index / columns_) * (tile_height_ + kLabelHeight);
    const Bitmap tile = FitToCover(display, tile_width_, tile_height_);
    BitBlt(context_, sheet_, left, top, tile_width_, tile_height_, tile, 0, 0);
    DrawFrameNumber(sheet_, left, top + tile_height_ + kGap, frame_, kLabelScale, kLabelColour);
  }

  std::optional<std::string> Finish() override {
    std::vector<uint8_t> png;
    if (auto error = EncodePng(sheet_, png)) return file_.FinalPath() + ": " + *error;
    if (std::fwrite(png.data(), 1, png.size(), file_.File()) != png.size()) {
      return file_.FinalPath() + ": cannot write output";
    }
    return file_.Commit();
  }

 private:
  OutputOptions options_;
  TemporaryOutput file_;
  std::vector<int32_t> chosen_;
  int32_t columns_ = 1, rows_ = 1, tile_width_ = 1, tile_height_ = 1;
  int32_t frame_ = 0;
  RasterContext context_;
  Bitmap sheet_;
};

}  // namespace

std::optional<std::string> OpenSheetSink(const OutputOptions& options, std::unique_ptr<FrameSink>& out) {
  std::optional<TemporaryOutput> file;
  if (auto error = TemporaryOutput::Create(options.out, TemporaryOutput::Kind::File, file)) return error;
  out = std::make_unique<SheetSink>(options, std::move(*file));
  return std::nullopt;
}

}  // namespace orvanta::cli
