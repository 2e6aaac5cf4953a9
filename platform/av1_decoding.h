// SPDX-License-Identifier: MIT
#pragma once

namespace orvanta::decoding {

// Puts an AV1 decoder of our own before the HEIF library's: the same AV1
// library, held to the pixel limit. The HEIF library checks a picture's
// declared size, but the AV1 data inside may declare frames of any size,
// and the library's own decoder allocates for them before anything is
// checked (a file of a few hundred bytes asked for 1.4 GB). Called once,
// after the HEIF library is started.
void RegisterBoundedAv1Decoder();

}  // namespace orvanta::decoding
