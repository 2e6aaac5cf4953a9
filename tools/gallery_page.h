#pragma once

#include <string>
#include <vector>

#include "engine/catalogue.h"

namespace orvanta::cli {

struct GalleryCard {
  EffectInfo effect;
  std::string preview;  // path of the animated preview, relative to the page
};

// A self-contained page (no network, works from file://): one card per
// effect with number, name, family and bits per pixel, grouped by family, a
// search box that filters by name or number, and a click that plays the
// preview large.
std::string GalleryPage(const std::vector<GalleryCard>& cards, int preview_width, int preview_height);

}  // namespace orvanta::cli
