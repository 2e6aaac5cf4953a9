// SPDX-License-Identifier: MIT
#pragma once

// orvantatransition: a video aggregator that shows the stream on sink_0,
// then one of the library's transitions into the stream on sink_1, then
// sink_1. sink_0 gives the output its format and must come: while only
// sink_1 is there its frames wait up to 5 seconds for it, then the element
// posts an error. Played backwards it shows the same frames, last first.

#include <gst/gst.h>
#include <gst/video/gstvideoaggregator.h>

G_BEGIN_DECLS

#define GST_TYPE_ORVANTA_TRANSITION (gst_orvanta_transition_get_type())
G_DECLARE_FINAL_TYPE(GstOrvantaTransition, gst_orvanta_transition, GST, ORVANTA_TRANSITION, GstVideoAggregator)

GST_ELEMENT_REGISTER_DECLARE(orvantatransition);

G_END_DECLS
