// SPDX-License-Identifier: MIT
#include "caps_shape.h"

namespace orvanta::gst {

// Cuts video caps down to the fields two inputs must agree on, and words the result for messages.
// The filter runs on a private copy, so the caller's caps stay whole, and structures that differed
// only in a dropped field, such as framerate, can merge into one at the end.
GstCaps* ShapeOf(const GstCaps* caps) {
  GstCaps* shape = gst_caps_copy(caps);
  for (guint i = 0; i < gst_caps_get_size(shape); ++i) {
    gst_structure_filter_and_map_in_place(
        gst_caps_get_structure(shape, i),
        [](GQuark field, GValue*, gpointer) -> gboolean {
          static const GQuark kept[] = {g_quark_from_static_string("format"), g_quark_from_static_string("width"),
                                        g_quark_from_static_string("height")};
          for (const GQuark name : kept) {
            if (field == name) return TRUE;
          }
          return FALSE;
        },
        nullptr);
  }
  return gst_caps_simplify(shape);
}

std::string DescribeShape(const GstCaps* shape) {
  // Fixed caps hold exactly one structure, so index 0 exists; fixed caps lacking a field still
  // fall through to the text form.
  if (gst_caps_is_fixed(shape)) {
    const GstStructure* structure = gst_caps_get_structure(shape, 0);
    gint width = 0;
    gint height = 0;
    const gchar* format = gst_structure_get_string(structure, "format");
    if (format && gst_structure_get_int(structure, "width", &width) &&
        gst_structure_get_int(structure, "height", &height)) {
      return std::to_string(width) + " x " + std::to_string(height) + " " + format;
    }
  }
  gchar* text = gst_caps_to_string(shape);
  std::string description = text;
  g_free(text);
  return description;
}

}  // namespace orvanta::gst
