// SPDX-License-Identifier: MIT
#pragma once

// The C++ interface of the Orvanta library: wrap pixel memory (image.hpp),
// list the effects (effects.hpp) and their luma wipes (luma.hpp), run a
// transition between two pictures (transition.hpp) or draw any of its frames
// on demand (frame.hpp), and read or set every option by name (options.hpp).
// Failures come back as values (result.hpp).

#include "orvanta/effects.hpp"
#include "orvanta/frame.hpp"
#include "orvanta/image.hpp"
#include "orvanta/luma.hpp"
#include "orvanta/options.hpp"
#include "orvanta/result.hpp"
#include "orvanta/transition.hpp"
