// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/catalogue.h"

namespace orvanta::cli {

struct GalleryCard {
  EffectInfo effect;
  std::string preview;  // paths of the animated previews, relative to the page:
  std::string large;    // the card's, the viewer's larger one,
  std::string smooth;   // and for the luma effects the larger one with smooth edges (else empty)
};

// A self-contained page (no network, works from file://): one card per
// effect with number, name, family and bits per pixel, grouped by family, a
// search box that filters by name or number, and a click that opens a viewer
// playing the effect's large preview, loaded only then, with its caption;
// for the effects with smooth edges a switch in the viewer shows those.
// With a `playground` address, the header links to that page and the viewer
// to it with the effect chosen (ADDRESS#effect=SLUG).
std::string GalleryPage(const std::vector<GalleryCard>& cards, std::pair<int32_t, int32_t> preview_size,
                        std::pair<int32_t, int32_t> large_size, std::string_view playground = {});

}  // namespace orvanta::cli
