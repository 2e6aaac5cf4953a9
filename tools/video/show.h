// SPDX-License-Identifier: MIT
#pragma once

// A slideshow as every way of rendering it reads it: the whole show in one
// process, one segment of it, or the join of its segments. The command's
// flags make it once, so that the same show gives the same frames however
// it is split.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvanta/transition.hpp"
#include "tools/arguments.h"
#include "tools/command_line.h"
#include "tools/video/clip_input.h"
#include "tools/video/sound.h"
#include "tools/video/video_output.h"

namespace orvanta::cli::video {

struct Show {
  std::vector<std::string> pictures;
  std::pair<int32_t, int32_t> size;
  AVRational rate{25, 1};
  double hold = 3;
  double duration = 1;
  // The effect of each transition, in order, random ones already drawn: a
  // segment that starts halfway reads the same effects as the whole show.
  std::vector<int32_t> transition_effects;
  api::Options effect;  // easing, seed and the rest the transitions share
  std::optional<std::string> audio;
  GainCurve audio_curve = GainCurve::EqualPower;
  bool contain = false;
  uint32_t clear_rgb = 0;
  VideoSettings output;
  InputAccess access;  // for the soundtrack
};

// The show the slideshow command's flags and pictures describe.
[[nodiscard]] std::optional<Failure> ReadShow(const CommandLine& line, Show& show);

// The soundtrack read from --audio and fitted to the show's length: a short
// one started again, its end crossfaded into its start over a transition's
// time, and a fade-out over the last second. It is decoded as `settings`'
// video is written, whose sound it becomes.
[[nodiscard]] std::optional<Failure> ShowSoundtrack(const Show& show, std::optional<FittedSoundtrack>& out,
                                                    VideoSettings& settings);

// A run of whole pictures: each one's held frames and the transition after
// it (but after the show's last). Frames are counted from the show's start.
struct ShowSpan {
  int32_t first_picture = 0;
  int32_t end_picture = 0;  // one past the last
  int32_t first_frame = 0;
  int32_t end_frame = 0;  // one past the last
};

int32_t FrameCount(const Show& show);
// Picture k is held from HoldStart(k) to TransitionStart(k); transition k,
// into picture k + 1, runs from there to HoldStart(k + 1). The last picture
// is held to the show's end.
int32_t HoldStart(const Show& show, int32_t picture);
int32_t TransitionStart(const Show& show, int32_t picture);
ShowSpan WholeShow(const Show& show);
// Segment `index` (from 0) of `count`, which is at most the pictures: the
// pictures shared out as evenly as whole ones go.
ShowSpan Segment(const Show& show, int32_t index, int32_t count);

}  // namespace orvanta::cli::video
