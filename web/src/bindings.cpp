// SPDX-License-Identifier: MIT
// The functions the package's JavaScript calls: plain numbers and pointers
// into the module's memory, over the library's public interface. Pictures
// are RGBA, top row first, as ImageData holds them.

#include <malloc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "option_text.h"
#include "orvanta/effects.hpp"
#include "orvanta/frame.hpp"
#include "orvanta/luma.hpp"

namespace orvanta::web {
namespace {

// The message of the last failure, which the JavaScript throws as an Error.
std::string last_message;

int32_t Fail(api::Status status, const std::string& message) {
  // Copied into the one buffer, which only ever grows: taking the failed
  // call's own string would keep whichever block the allocator happened to
  // hand that call, and the heap in use would wander with it.
  last_message.assign(message);
  return static_cast<int32_t>(status);
}

std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CatalogueJson() {
  std::string json = "[";
  for (const api::EffectDescription& effect : api::ListEffects()) {
    if (json.size() > 1) json += ",";
    json += "{\"number\":" + std::to_string(effect.number) + ",\"name\":" + Quoted(effect.name) +
            ",\"slug\":" + Quoted(effect.slug) + ",\"family\":" + Quoted(effect.family) +
            ",\"luma\":" + (effect.luma ? "true" : "false") + "}";
  }
  return json + "]";
}

api::Result<api::Image> Rgba(const uint8_t* pixels, int32_t width, int32_t height) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  return api::Image::Wrap(const_cast<uint8_t*>(pixels), stride * static_cast<std::size_t>(height), width, height,
                          stride, api::PixelLayout::Rgba32, api::RowOrder::TopDown);
}

}  // namespace
}  // namespace orvanta::web

using namespace orvanta;

extern "C" {

const char* orvanta_web_message() { return web::last_message.c_str(); }

// Every effect as a JSON array of {number, name, slug, family, luma}.
const char* orvanta_web_effects() {
  static const std::string catalogue = web::CatalogueJson();
  return catalogue.c_str();
}

// Draws into `out` the frame at `place`: a position from 0 to 1 when
// `by_position`, otherwise a frame index. Each picture is width x height
// RGBA with its own size, which the library checks. 0, or a negative status
// whose message orvanta_web_message() holds.
int32_t orvanta_web_draw_frame(const uint8_t* from, int32_t from_width, int32_t from_height, const uint8_t* to,
                               int32_t to_width, int32_t to_height, uint8_t* out, int32_t out_width, int32_t out_height,
                               const char* options_text, int32_t by_position, double place) {
  api::Options options;
  if (std::optional<std::string> failure = web::ApplyFrameOptions(options_text, options)) {
    return web::Fail(api::Status::InvalidArgument, *failure);
  }
  api::Result<api::Image> from_image = web::Rgba(from, from_width, from_height);
  api::Result<api::Image> to_image = web::Rgba(to, to_width, to_height);
  api::Result<api::Image> out_image = web::Rgba(out, out_width, out_height);
  for (const api::Result<api::Image>* image : {&from_image, &to_image, &out_image}) {
    if (!*image) return web::Fail(image->Failure().status, image->Failure().message);
  }
  const api::Outcome drawn =
      by_position != 0 ? api::DrawAt(*from_image, *to_image, options, place, *out_image)
                       : api::DrawFrame(*from_image, *to_image, options, static_cast<int32_t>(place), *out_image);
  if (!drawn) return web::Fail(drawn.status, drawn.message);
  return 0;
}

// The number of frames of the options' plan, or a negative status.
int32_t orvanta_web_plan_frame_count(const char* options_text) {
  api::Options options;
  if (std::optional<std::string> failure = web::ApplyFrameOptions(options_text, options)) {
    return web::Fail(api::Status::InvalidArgument, *failure);
  }
  api::Result<int32_t> count = api::PlanFrameCount(options);
  if (!count) return web::Fail(count.Failure().status, count.Failure().message);
  return *count;
}

// The luma wipe the options name, width * height values that stay valid
// until the next call; null on failure.
const uint16_t* orvanta_web_luma(int32_t width, int32_t height, const char* options_text) {
  static std::vector<uint16_t> wipe;
  web::LumaRequest request;
  if (std::optional<std::string> failure = web::ApplyLumaOptions(options_text, request)) {
    web::Fail(api::Status::InvalidArgument, *failure);
    return nullptr;
  }
  api::Result<std::vector<uint16_t>> made = api::LumaWipe(request.effect, width, height, request.options);
  if (!made) {
    web::Fail(made.Failure().status, made.Failure().message);
    return nullptr;
  }
  wipe = std::move(*made);
  return wipe.data();
}

// The bytes malloc has handed out and not had back: the tests' measure of
// whether calls leave memory behind.
uint32_t orvanta_web_heap_in_use() { return static_cast<uint32_t>(mallinfo().uordblks); }

}  // extern "C"
