// SPDX-License-Identifier: MIT
// The plugin "orvanta" (libgstorvanta.so) and its one element.

#include <gst/gst.h>

#include "orvanta_transition.h"

static gboolean plugin_init(GstPlugin* plugin) { return GST_ELEMENT_REGISTER(orvantatransition, plugin); }

// The bare word orvanta also forms the entry symbol, which GStreamer derives from the library's
// file name, so the two have to match.
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, orvanta,
                  "Orvanta's 176 picture transitions between two video streams", plugin_init, ORVANTA_VERSION,
                  ORVANTA_GST_LICENSE, ORVANTA_PACKAGE_NAME, ORVANTA_PACKAGE_ORIGIN)
