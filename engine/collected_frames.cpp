// SPDX-License-Identifier: MIT
#include "engine/collected_frames.h"

#include <optional>

#include "engine/region_toolkit.h"

namespace orvanta {

void CollectFramesOnDemand(const OnDemandFrame& frame) {
  const int32_t W = frame.W(), H = frame.H();
  std::optional<Region> revealed;
  {
    const RegionCollector collector(frame.context);
    for (int32_t index = 0; index <= frame.index; ++index) {
      const FrameArguments arguments = frame.Frame(index);
      frame.procedure(frame.context, frame.display, frame.picture, W, H, arguments.PartW, arguments.PartH,
                      arguments.Progress);
    }
    revealed = collector.Collected();
  }
  CopyThroughRegion(frame.context, frame.display, frame.picture, W, H, std::move(revealed));
}

}  // namespace orvanta
