// SPDX-License-Identifier: MIT
#pragma once

// orvantatransition: a video aggregator that shows the stream on sink_0,
// then one of the library's transitions into the stream on sink_1, then
// sink_1.

#include <gst/gst.h>
#include <gst/video/gstvideoaggregator.h>

G_BEGIN_DECLS

#define GST_TYPE_ORVANTA_TRANSITION (gst_orvanta_transition_get_type())
G_DECLARE_FINAL_TYPE(GstOrvantaTransition, gst_orvanta_transition, GST, ORVANTA_TRANSITION, GstVideoAggregator)

GST_ELEMENT_REGISTER_DECLARE(orvantatransition);

G_END_DECLS
