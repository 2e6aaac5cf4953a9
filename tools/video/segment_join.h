// SPDX-License-Identifier: MIT
#pragma once

// A show rendered in segments, put together again without re-encoding.

#include <optional>
#include <string>

#include "tools/arguments.h"
#include "tools/video/show.h"

namespace orvanta::cli::video {

// The segment files a join reads: FOLDER/I.EXT for segment I of N (from 1),
// EXT being the show's --out's.
std::string SegmentPath(const Show& show, const std::string& folder, int32_t index);

// Copies the segments in FOLDER, as many as there are from 1 on, into the
// show's output, each segment's packets moved to where its frames fall in
// the show, with the soundtrack encoded once over the whole. Refused, with
// nothing written, unless every segment was encoded as the first one was
// and holds exactly the frames the show gives it, from a key frame.
[[nodiscard]] std::optional<Failure> JoinSegments(const Show& show, const std::string& folder);

}  // namespace orvanta::cli::video
