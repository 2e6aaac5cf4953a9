#pragma once

// The C++ interface of the Orvanta library: wrap pixel memory (image.hpp),
// list the effects (effects.hpp) and run a transition between two pictures
// (transition.hpp). Failures come back as values (result.hpp).

#include "orvanta/effects.hpp"
#include "orvanta/image.hpp"
#include "orvanta/result.hpp"
#include "orvanta/transition.hpp"
