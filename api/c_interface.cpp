#include "orvanta/orvanta.h"

#include <exception>
#include <string>
#include <utility>

#include "orvanta/effects.hpp"
#include "orvanta/transition.hpp"

struct orvanta_transition {
  orvanta::api::Transition run;
};

namespace orvanta::api {
namespace {

static_assert(ORVANTA_OK == static_cast<int>(Status::Ok) && ORVANTA_DONE == static_cast<int>(Status::Done) &&
              ORVANTA_INVALID_ARGUMENT == static_cast<int>(Status::InvalidArgument) &&
              ORVANTA_BUFFER_TOO_SMALL == static_cast<int>(Status::BufferTooSmall) &&
              ORVANTA_EFFECT_OUT_OF_RANGE == static_cast<int>(Status::EffectOutOfRange) &&
              ORVANTA_EFFECT_NOT_BUILT == static_cast<int>(Status::EffectNotBuilt) &&
              ORVANTA_STEP_OUT_OF_RANGE == static_cast<int>(Status::StepOutOfRange) &&
              ORVANTA_FRAMES_OUT_OF_RANGE == static_cast<int>(Status::FramesOutOfRange) &&
              ORVANTA_SIZE_MISMATCH == static_cast<int>(Status::SizeMismatch) &&
              ORVANTA_BUSY == static_cast<int>(Status::Busy) &&
              ORVANTA_OUT_OF_MEMORY == static_cast<int>(Status::OutOfMemory) &&
              ORVANTA_EFFECT_FAILED == static_cast<int>(Status::EffectFailed));

thread_local std::string last_error;

// Records the outcome for orvanta_last_error and turns it into a status.
orvanta_status Report(const Outcome& outcome) {
  if (outcome.status != Status::Ok) last_error = outcome.message;
  return static_cast<orvanta_status>(outcome.status);
}

orvanta_status Refuse(orvanta_status status, const char* message) {
  last_error = message;
  return status;
}

// Runs a call with every exception turned into a status, so that none
// crosses into C.
template <typename Call>
orvanta_status Guarded(Call&& call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return Refuse(ORVANTA_OUT_OF_MEMORY, "out of memory");
  } catch (...) {
    return Refuse(ORVANTA_INVALID_ARGUMENT, "unexpected error");
  }
}

Result<Image> WrapImage(const orvanta_image& image) {
  return Image::Wrap(image.pixels, image.size_bytes, image.width, image.height, image.stride,
                     static_cast<PixelLayout>(image.layout), static_cast<RowOrder>(image.row_order));
}

void CopyFrame(const Frame& from, orvanta_frame* to) {
  if (to != nullptr) *to = {from.index, from.part_width, from.part_height, from.progress};
}

}  // namespace
}  // namespace orvanta::api

using namespace orvanta::api;

extern "C" {

const char* orvanta_last_error(void) { return last_error.c_str(); }

const char* orvanta_status_name(orvanta_status status) {
  switch (status) {
    case ORVANTA_OK: return "ORVANTA_OK";
    case ORVANTA_DONE: return "ORVANTA_DONE";
    case ORVANTA_INVALID_ARGUMENT: return "ORVANTA_INVALID_ARGUMENT";
    case ORVANTA_BUFFER_TOO_SMALL: return "ORVANTA_BUFFER_TOO_SMALL";
    case ORVANTA_EFFECT_OUT_OF_RANGE: return "ORVANTA_EFFECT_OUT_OF_RANGE";
    case ORVANTA_EFFECT_NOT_BUILT: return "ORVANTA_EFFECT_NOT_BUILT";
    case ORVANTA_STEP_OUT_OF_RANGE: return "ORVANTA_STEP_OUT_OF_RANGE";
    case ORVANTA_FRAMES_OUT_OF_RANGE: return "ORVANTA_FRAMES_OUT_OF_RANGE";
    case ORVANTA_SIZE_MISMATCH: return "ORVANTA_SIZE_MISMATCH";
    case ORVANTA_BUSY: return "ORVANTA_BUSY";
    case ORVANTA_OUT_OF_MEMORY: return "ORVANTA_OUT_OF_MEMORY";
    case ORVANTA_EFFECT_FAILED: return "ORVANTA_EFFECT_FAILED";
  }
  return "unknown status";
}

int32_t orvanta_effect_count(void) { return kEffectCount; }

orvanta_status orvanta_effect_describe(int32_t number, orvanta_effect_info* out) {
  if (out == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the effect description pointer is null");
  const Result<EffectDescription> effect = DescribeEffect(number);
  if (!effect) return Report(effect.Failure());
  // The catalogue's texts are string literals, so each view ends in a NUL.
  *out = {effect->number, effect->name.data(), effect->family.data(), effect->bits_per_pixel, effect->built ? 1 : 0};
  return ORVANTA_OK;
}

void orvanta_options_init(orvanta_options* options) {
  if (options == nullptr) return;
  const Options defaults;
  *options = {defaults.effect,      defaults.step,      defaults.frames, static_cast<orvanta_easing>(defaults.easing),
              defaults.clear ? 1 : 0, defaults.clear_rgb, defaults.seed,   defaults.handle};
}

orvanta_status orvanta_transition_create(const orvanta_image* display, const orvanta_image* picture,
                                         const orvanta_options* options, orvanta_transition** out) {
  if (display == nullptr || picture == nullptr || options == nullptr || out == nullptr) {
    return Refuse(ORVANTA_INVALID_ARGUMENT, "display, picture, options and out must not be null");
  }
  *out = nullptr;
  return Guarded([&] {
    Result<Image> display_image = WrapImage(*display);
    if (!display_image) return Report({display_image.Failure().status, "display: " + display_image.Failure().message});
    Result<Image> picture_image = WrapImage(*picture);
    if (!picture_image) return Report({picture_image.Failure().status, "picture: " + picture_image.Failure().message});
    const Options settings{options->effect,      options->step,      options->frames, static_cast<Easing>(options->easing),
                           options->clear != 0, options->clear_rgb, options->seed,   options->handle};
    Result<Transition> run = Transition::Create(*display_image, *picture_image, settings);
    if (!run) return Report(run.Failure());
    *out = new orvanta_transition{std::move(*run)};
    return ORVANTA_OK;
  });
}

void orvanta_transition_destroy(orvanta_transition* transition) { delete transition; }

int32_t orvanta_transition_frame_count(const orvanta_transition* transition) {
  return transition != nullptr ? transition->run.FrameCount() : 0;
}

int32_t orvanta_transition_frames_drawn(const orvanta_transition* transition) {
  return transition != nullptr ? transition->run.FramesDrawn() : 0;
}

orvanta_status orvanta_transition_next_frame(orvanta_transition* transition, orvanta_frame* frame) {
  if (transition == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the transition is null");
  return Guarded([&] {
    const Result<Frame> drawn = transition->run.NextFrame();
    if (!drawn) return Report(drawn.Failure());
    CopyFrame(*drawn, frame);
    return ORVANTA_OK;
  });
}

orvanta_status orvanta_transition_start(orvanta_transition* transition, orvanta_frame_callback on_frame,
                                        void* user_data) {
  if (transition == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the transition is null");
  return Guarded([&] {
    FrameCallback callback;
    if (on_frame != nullptr) {
      callback = [on_frame, user_data](const Frame& drawn) {
        orvanta_frame frame;
        CopyFrame(drawn, &frame);
        on_frame(&frame, user_data);
      };
    }
    return Report(transition->run.Start(std::move(callback)));
  });
}

orvanta_status orvanta_transition_wait(orvanta_transition* transition) {
  if (transition == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the transition is null");
  return Guarded([&] { return Report(transition->run.Wait()); });
}

orvanta_status orvanta_transition_stop(orvanta_transition* transition) {
  if (transition == nullptr) return Refuse(ORVANTA_INVALID_ARGUMENT, "the transition is null");
  return Guarded([&] { return Report(transition->run.Stop()); });
}

}  // extern "C"
