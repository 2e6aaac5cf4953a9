// SPDX-License-Identifier: MIT
#include "orvanta_transition.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "caps_shape.h"
#include "frame_choice.h"
#include "option_properties.h"
#include "orvanta/effects.hpp"
#include "orvanta/frame.hpp"
#include "orvanta/luma.hpp"
#include "orvanta/options.hpp"
#include "video_image.h"

GST_DEBUG_CATEGORY_STATIC(gst_orvanta_transition_debug);
#define GST_CAT_DEFAULT gst_orvanta_transition_debug

/* The element's own state. The property values are read and written under
 * the object lock; the records of what each input was last given are written
 * with negotiation_lock held as well, so that the two inputs' negotiations
 * see each other in turn. The black frame and the frame drawer belong to
 * the aggregating thread. */
struct _GstOrvantaTransition {
  GstVideoAggregator parent;

  /* One per option property, in their order; an earlier name's entry is
   * left unset, its option's own holds the value. */
  GValue* values;

  GMutex negotiation_lock;
  GstCaps* leaving_caps;
  GstCaps* entering_caps;
  // While sink_1's upstream has been asked to negotiate sink_0's shape and
  // has not: the count of sink_1's buffers at the request, against the
  // count so far. Once sink_1 is refused its frames are never shown.
  gboolean renegotiation_asked;
  guint64 entering_buffers_at_request;
  guint64 entering_buffers;
  gboolean entering_refused;

  GstBuffer* black;
  GstVideoInfo black_info;
  gint64 leaving_awaited_since;  // monotonic microseconds; 0 while sink_0 is there
  /* Draws every frame; it keeps what a frame needs besides the three video
     frames (working copies for formats the effect cannot draw in as they
     are) from one frame to the next. Null only when it could not be made. */
  orvanta::api::FrameDrawer* drawer;
  // The frames of the formats with alpha first, as the drawer takes them.
  orvanta::gst::AlphaLastCopies* alpha_last;
  /* The wipe picture the "luma" property names, read once, with the file
     it was read from; aggregation alone touches them. */
  orvanta::api::LumaFile* wipe;
  std::string* wipe_path;
  orvanta::api::LumaPicture wipe_picture;
};

namespace {

namespace api = orvanta::api;
namespace og = orvanta::gst;

// sink_0 carries the stream the transition leaves, sink_1 the one it enters.
constexpr char kLeavingPad[] = "sink_0";
constexpr char kEnteringPad[] = "sink_1";

// The properties, made from the option table when the class is.
const std::vector<og::OptionProperty>* option_properties = nullptr;

// The 8-bit formats the library takes, and the 16-bit ones of the machine's
// byte order (ARGB64 and ABGR64 through copies with the alpha moved last).
#define ORVANTA_TRANSITION_CAPS                                                                      \
  GST_VIDEO_CAPS_MAKE("{ BGRx, BGRA, RGBx, RGBA, BGR, RGB, " GST_VIDEO_NE(RGBA64) ", " GST_VIDEO_NE( \
      BGRA64) ", ARGB64, " GST_VIDEO_NE(ARGB64) ", " GST_VIDEO_NE(ABGR64) " }")

GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(ORVANTA_TRANSITION_CAPS));
GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink_%u", GST_PAD_SINK, GST_PAD_REQUEST, GST_STATIC_CAPS(ORVANTA_TRANSITION_CAPS));

struct ObjectUnref {
  void operator()(gpointer object) const { gst_object_unref(object); }
};
using PadRef = std::unique_ptr<GstVideoAggregatorPad, ObjectUnref>;

struct CapsUnref {
  void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
using CapsRef = std::unique_ptr<GstCaps, CapsUnref>;

// Looks the pad up by name on each call instead of storing it, so a released pad is found missing
// and gives null. The lookup takes the element's object lock, so callers must not hold it.
PadRef InputPad(GstOrvantaTransition* self, const char* name) {
  GstPad* pad = gst_element_get_static_pad(GST_ELEMENT(self), name);
  return PadRef(pad ? GST_VIDEO_AGGREGATOR_PAD(pad) : nullptr);
}

bool IsPad(GstAggregatorPad* pad, const char* name) { return g_strcmp0(GST_OBJECT_NAME(pad), name) == 0; }

// The value of the property `name` (an option's own name), under the
// object lock.
const GValue& PropertyValue(GstOrvantaTransition* self, std::string_view name) {
  for (std::size_t i = 0; i < option_properties->size(); ++i) {
    if ((*option_properties)[i].name == name) return self->values[i];
  }
  g_error("orvantatransition has no property %.*s", static_cast<int>(name.size()), name.data());
}

// What one output frame is drawn with: the library's options the
// properties set, and when and where in the transition the frame is.
struct Settings {
  api::Options options;
  GstClockTime duration;
  GstClockTime offset;
  gdouble position;
  std::string luma;  // the wipe picture's file, or empty
};

Settings ReadSettings(GstOrvantaTransition* self) {
  Settings settings;
  GST_OBJECT_LOCK(self);
  for (std::size_t i = 0; i < option_properties->size(); ++i) {
    const og::OptionProperty& property = (*option_properties)[i];
    // Values within the properties' ranges are the options' own.
    if (property.own == i && property.option->in_options) {
      (void)api::SetOptionValue(settings.options, property.option->name,
                                og::OptionValueOf(*property.option, self->values[i]));
    }
  }
  settings.duration = g_value_get_uint64(&PropertyValue(self, "duration"));
  settings.offset = g_value_get_uint64(&PropertyValue(self, "offset"));
  settings.position = g_value_get_double(&PropertyValue(self, "position"));
  if (const gchar* luma = g_value_get_string(&PropertyValue(self, "luma"))) settings.luma = luma;
  GST_OBJECT_UNLOCK(self);
  return settings;
}

}  // namespace

namespace {

// The inputs as children, as compositor offers its pads, so that their
// properties can be set by name: sink_1::offset shifts the entering stream.
GObject* ChildByIndex(GstChildProxy* proxy, guint index) {
  GstElement* element = GST_ELEMENT(proxy);
  GST_OBJECT_LOCK(element);
  auto* pad = static_cast<GstObject*>(g_list_nth_data(element->sinkpads, index));
  if (pad) gst_object_ref(pad);
  GST_OBJECT_UNLOCK(element);
  return G_OBJECT(pad);
}

guint ChildrenCount(GstChildProxy* proxy) {
  GstElement* element = GST_ELEMENT(proxy);
  GST_OBJECT_LOCK(element);
  const guint count = element->numsinkpads;
  GST_OBJECT_UNLOCK(element);
  return count;
}

void ChildProxyInit(gpointer interface, gpointer) {
  auto* proxy = static_cast<GstChildProxyInterface*>(interface);
  proxy->get_child_by_index = ChildByIndex;
  proxy->get_children_count = ChildrenCount;
}

}  // namespace

G_DEFINE_TYPE_WITH_CODE(GstOrvantaTransition, gst_orvanta_transition, GST_TYPE_VIDEO_AGGREGATOR,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_CHILD_PROXY, ChildProxyInit))
GST_ELEMENT_REGISTER_DEFINE(orvantatransition, "orvantatransition", GST_RANK_NONE, GST_TYPE_ORVANTA_TRANSITION)

#define PARENT_AGGREGATOR_CLASS GST_AGGREGATOR_CLASS(gst_orvanta_transition_parent_class)

namespace {

/* ---- Negotiation ----
 *
 * The output takes sink_0's caps. sink_1 must have sink_0's format and
 * size: its caps queries offer only that shape whenever upstream can give
 * it, so that a videoconvert or videoscale before it converts to it, and a
 * CAPS event that cannot match sink_0 is refused with an error that names
 * both. When sink_1 is negotiated first, the shape is what sink_0's
 * upstream can give; should sink_0 then settle on another, sink_1's
 * upstream is asked to negotiate again. */

// The shape sink_1 must have: sink_0's caps, or while it has none, what its
// upstream can give; null when there is no sink_0.
CapsRef LeavingShape(GstOrvantaTransition* self) {
  // A reference is taken under the lock, because RecordCaps may replace and free the recorded caps
  // as soon as the lock is released.
  GST_OBJECT_LOCK(self);
  CapsRef accepted(self->leaving_caps ? gst_caps_ref(self->leaving_caps) : nullptr);
  GST_OBJECT_UNLOCK(self);
  if (accepted) return CapsRef(og::ShapeOf(accepted.get()));
  const PadRef leaving = InputPad(self, kLeavingPad);
  if (!leaving) return nullptr;
  const CapsRef possible(gst_pad_peer_query_caps(GST_PAD(leaving.get()), nullptr));
  return CapsRef(og::ShapeOf(possible.get()));
}

// gst_caps_replace refs the new caps and unrefs the old; null empties the record. Callers hold
// negotiation_lock, so that a decision does not see the other input's record change midway.
void RecordCaps(GstOrvantaTransition* self, GstCaps** record, GstCaps* caps) {
  GST_OBJECT_LOCK(self);
  gst_caps_replace(record, caps);
  GST_OBJECT_UNLOCK(self);
}

void PostMismatch(GstOrvantaTransition* self, const GstCaps* entering, const GstCaps* leaving_shape) {
  const CapsRef entering_shape(og::ShapeOf(entering));
  const std::string entering_text = og::DescribeShape(entering_shape.get());
  const std::string leaving_text = og::DescribeShape(leaving_shape);
  GST_ELEMENT_ERROR(self, CORE, NEGOTIATION,
                    ("The inputs differ: sink_1 is %s but sink_0 is %s; both need one format and size",
                     entering_text.c_str(), leaving_text.c_str()),
                    ("Put videoconvert ! videoscale before sink_1 to give it the format and size of sink_0"));
}

// Whether sink_1's upstream can give `shape`, with a missing sink_1 giving
// nothing.
bool EnteringCanGive(GstOrvantaTransition* self, GstCaps* shape) {
  const PadRef entering = InputPad(self, kEnteringPad);
  if (!entering) return false;
  // The shape goes along as the filter, so an empty answer means upstream cannot produce it. With
  // nothing linked to sink_1, GStreamer returns the filter itself, and the answer is yes.
  const CapsRef possible(gst_pad_peer_query_caps(GST_PAD(entering.get()), shape));
  return !gst_caps_is_empty(possible.get());
}

void RenegotiateEntering(GstOrvantaTransition* self) {
  if (const PadRef entering = InputPad(self, kEnteringPad)) {
    GST_INFO_OBJECT(self, "asking sink_1's upstream to negotiate sink_0's shape");
    self->renegotiation_asked = TRUE;
    self->entering_buffers_at_request = self->entering_buffers;
    gst_pad_push_event(GST_PAD(entering.get()), gst_event_new_reconfigure());
  }
}

void RefuseEntering(GstOrvantaTransition* self, const GstCaps* entering, const GstCaps* leaving_shape) {
  self->entering_refused = TRUE;
  PostMismatch(self, entering, leaving_shape);
}

// sink_1's caps may differ from sink_0's for a while: its upstream may have
// chosen them before sink_0 had caps. Then it is asked to negotiate again,
// and its frames wait for that; when it cannot give sink_0's shape at all,
// or gives other caps again after the request, its caps are refused.
bool AcceptEnteringCaps(GstOrvantaTransition* self, GstCaps* caps) {
  const CapsRef shape = LeavingShape(self);
  const bool matches = !shape || gst_caps_can_intersect(caps, shape.get());
  if (!matches && (self->renegotiation_asked || !EnteringCanGive(self, shape.get()))) {
    RefuseEntering(self, caps, shape.get());
    return false;
  }
  RecordCaps(self, &self->entering_caps, caps);
  if (matches) self->renegotiation_asked = FALSE;
  if (!matches) RenegotiateEntering(self);
  return true;
}

// An upstream whose caps query promises any size (a decoder's, before it
// knows its stream) may not be able to give sink_0's after all: it then
// sends no new caps, only frames of the old ones. A frame that passed
// through it after the request (the one after the request's own, which may
// have been under way already) in the old caps says so.
GstPadProbeReturn CheckEnteringBuffer(GstPad*, GstPadProbeInfo*, gpointer element) {
  auto* self = GST_ORVANTA_TRANSITION(element);
  g_mutex_lock(&self->negotiation_lock);
  ++self->entering_buffers;
  bool refused = self->entering_refused != FALSE;
  if (!refused && self->renegotiation_asked && self->entering_buffers > self->entering_buffers_at_request + 1) {
    GST_OBJECT_LOCK(self);
    const CapsRef entering(self->entering_caps ? gst_caps_ref(self->entering_caps) : nullptr);
    GST_OBJECT_UNLOCK(self);
    const CapsRef shape = LeavingShape(self);
    if (entering && shape && !gst_caps_can_intersect(entering.get(), shape.get())) {
      RefuseEntering(self, entering.get(), shape.get());
      refused = true;
    }
  }
  g_mutex_unlock(&self->negotiation_lock);
  return refused ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

bool AcceptLeavingCaps(GstOrvantaTransition* self, GstCaps* caps) {
  GST_OBJECT_LOCK(self);
  const CapsRef entering(self->entering_caps ? gst_caps_ref(self->entering_caps) : nullptr);
  GST_OBJECT_UNLOCK(self);
  const CapsRef shape(og::ShapeOf(caps));
  const bool matches = !entering || gst_caps_can_intersect(entering.get(), shape.get());
  if (!matches && !EnteringCanGive(self, shape.get())) {
    RefuseEntering(self, entering.get(), shape.get());
    return false;
  }
  // Recorded first: the renegotiation reads it from sink_1's caps queries.
  RecordCaps(self, &self->leaving_caps, caps);
  if (matches) self->renegotiation_asked = FALSE;
  if (!matches) RenegotiateEntering(self);
  return true;
}

// Decides on caps as they arrive, before they are queued behind buffers, so that upstream learns
// of a refusal from this event's own return. Other events go straight to the base class.
GstFlowReturn SinkEventPreQueue(GstAggregator* aggregator, GstAggregatorPad* pad, GstEvent* event) {
  auto* self = GST_ORVANTA_TRANSITION(aggregator);
  if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    g_mutex_lock(&self->negotiation_lock);
    const bool accepted = IsPad(pad, kLeavingPad) ? AcceptLeavingCaps(self, caps) : AcceptEnteringCaps(self, caps);
    g_mutex_unlock(&self->negotiation_lock);
    // The function owns the event. The base class takes it over when it is passed on, so a refusal
    // has to release it here.
    if (!accepted) {
      gst_event_unref(event);
      return GST_FLOW_NOT_NEGOTIATED;
    }
  }
  return PARENT_AGGREGATOR_CLASS->sink_event_pre_queue(aggregator, pad, event);
}

// Leads sink_1's upstream to sink_0's shape. It does not take negotiation_lock: a caps decision
// holds that lock while it queries upstream, and a query coming back to this pad would then wait
// for ever.
gboolean SinkQuery(GstAggregator* aggregator, GstAggregatorPad* pad, GstQuery* query) {
  auto* self = GST_ORVANTA_TRANSITION(aggregator);
  switch (GST_QUERY_TYPE(query)) {
    case GST_QUERY_CAPS: {
      if (!PARENT_AGGREGATOR_CLASS->sink_query(aggregator, pad, query)) return FALSE;
      if (IsPad(pad, kEnteringPad)) {
        GstCaps* caps = nullptr;
        gst_query_parse_caps_result(query, &caps);
        // Only sink_0's shape when the query's filter (what upstream can
        // give) allows it; otherwise everything else, so that an upstream
        // that cannot convert still sends its caps and is told why they do
        // not fit. Without a filter, as when pads are linked, the shape
        // comes first and the rest after it.
        if (const CapsRef shape = LeavingShape(self)) {
          GstCaps* filter = nullptr;
          gst_query_parse_caps(query, &filter);
          // Suppose sink_0 carries 1280x720 BGRx. A filter that includes it leaves just that
          // shape; a filter of 640x480 leaves nothing, so the base class's answer stands and the
          // CAPS event later gives the reason.
          CapsRef matching(gst_caps_intersect_full(caps, shape.get(), GST_CAPS_INTERSECT_FIRST));
          // gst_caps_merge consumes both arguments: the release hands over the intersection, and
          // the extra reference covers caps, which belongs to the query.
          if (!filter) matching.reset(gst_caps_merge(matching.release(), gst_caps_ref(caps)));
          if (!gst_caps_is_empty(matching.get())) gst_query_set_caps_result(query, matching.get());
        }
      }
      return TRUE;
    }
    case GST_QUERY_ACCEPT_CAPS: {
      // What the caps query offers, so that the CAPS event itself decides
      // and can say what does not match.
      GstCaps* caps = nullptr;
      gst_query_parse_accept_caps(query, &caps);
      // Runs the caps case above with the proposed caps as its filter, so caps that miss sink_0's
      // shape still pass here if the base class takes them.
      const CapsRef possible(gst_pad_query_caps(GST_PAD(pad), caps));
      gst_query_set_accept_caps_result(query, !gst_caps_is_empty(possible.get()));
      return TRUE;
    }
    default: return PARENT_AGGREGATOR_CLASS->sink_query(aggregator, pad, query);
  }
}

// How long sink_1's frames wait for a sink_0 that is not there.
constexpr gint64 kLeavingWaitMicroseconds = 5 * G_USEC_PER_SEC;

// Without sink_0 there is no output format and nothing to show before the
// transition. Its pad may still come (a decoder's appears once the stream
// is known), so sink_1's frames wait for it, but not for ever: after
// kLeavingWaitMicroseconds the element posts an error. The aggregator asks
// again at once while it waits, so each ask sleeps a little instead of
// spinning.
GstFlowReturn AwaitLeaving(GstOrvantaTransition* self) {
  const gint64 now = g_get_monotonic_time();
  if (self->leaving_awaited_since == 0) self->leaving_awaited_since = now;
  if (now - self->leaving_awaited_since < kLeavingWaitMicroseconds) {
    g_usleep(10 * 1000);
    return GST_AGGREGATOR_FLOW_NEED_DATA;
  }
  GST_ELEMENT_ERROR(self, CORE, PAD, ("sink_0 is missing: only sink_1 is linked"),
                    ("sink_0 carries the stream the transition leaves and gives the output its format; the element "
                     "waited %d s for it",
                     static_cast<int>(kLeavingWaitMicroseconds / G_USEC_PER_SEC)));
  return GST_FLOW_ERROR;
}

// The video aggregator does nothing until the output has caps, which only
// sink_0 gives, and asks again at once: without sink_0 it would spin for
// ever.
GstFlowReturn Aggregate(GstAggregator* aggregator, gboolean timeout) {
  auto* self = GST_ORVANTA_TRANSITION(aggregator);
  if (!InputPad(self, kLeavingPad)) return AwaitLeaving(self);
  self->leaving_awaited_since = 0;
  return PARENT_AGGREGATOR_CLASS->aggregate(aggregator, timeout);
}

// The output format, size and rate come from sink_0. Until it exists and has caps, NEED_DATA makes
// the base class wait and try again, so sink_1 cannot start the output by itself.
GstFlowReturn UpdateSrcCaps(GstAggregator* aggregator, GstCaps* downstream, GstCaps** result) {
  auto* self = GST_ORVANTA_TRANSITION(aggregator);
  const PadRef leaving = InputPad(self, kLeavingPad);
  if (!leaving) return GST_AGGREGATOR_FLOW_NEED_DATA;
  GST_OBJECT_LOCK(self);
  const GstVideoInfo info = leaving->info;
  GST_OBJECT_UNLOCK(self);
  // A pad that has never had caps has no format information at all.
  if (!info.finfo || GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_UNKNOWN) return GST_AGGREGATOR_FLOW_NEED_DATA;
  const CapsRef caps(gst_video_info_to_caps(&info));
  // A stream without a rate leaves the choice to the aggregator's fixation.
  if (GST_VIDEO_INFO_FPS_N(&info) == 0) gst_structure_remove_field(gst_caps_get_structure(caps.get(), 0), "framerate");
  *result = gst_caps_intersect_full(caps.get(), downstream, GST_CAPS_INTERSECT_FIRST);
  GST_DEBUG_OBJECT(self, "output caps from sink_0: %" GST_PTR_FORMAT, static_cast<gpointer>(*result));
  return GST_FLOW_OK;
}

/* ---- Aggregation ---- */

// Whether the pad's stream is over by running time `now`: at EOS with its
// last frame ended. A missing pad has nothing to show.
bool StreamEnded(GstVideoAggregatorPad* pad, GstClockTime now) {
  if (!pad) return true;
  GstAggregatorPad* aggregator_pad = GST_AGGREGATOR_PAD(pad);
  if (!gst_aggregator_pad_is_eos(aggregator_pad)) return false;
  GstBuffer* last = gst_video_aggregator_pad_get_current_buffer(pad);
  if (!last || !GST_BUFFER_PTS_IS_VALID(last)) return true;
  // A frame at 960 ms lasting 40 ms ends at 1000 ms. In a segment from 0 at rate 1, the stream
  // still runs at 999 ms and is over at 1000 ms. A frame without a duration ends where it starts.
  GstClockTime end = GST_BUFFER_PTS(last) + (GST_BUFFER_DURATION_IS_VALID(last) ? GST_BUFFER_DURATION(last) : 0);
  GST_OBJECT_LOCK(aggregator_pad);
  const GstSegment& segment = aggregator_pad->segment;
  // Without this limit, an end past the segment's stop would have no running time, and the check
  // below would call the stream over while its last frame is still due.
  if (GST_CLOCK_TIME_IS_VALID(segment.stop) && end > segment.stop) end = segment.stop;
  const GstClockTime end_running_time = gst_segment_to_running_time(&segment, GST_FORMAT_TIME, end);
  GST_OBJECT_UNLOCK(aggregator_pad);
  return !GST_CLOCK_TIME_IS_VALID(end_running_time) || end_running_time <= now;
}

// The pad's current frame, when it has one in the output's format and size
// (sink_1 may still be renegotiating to sink_0's).
GstVideoFrame* UsableFrame(GstVideoAggregatorPad* pad, const GstVideoInfo& output) {
  if (!pad) return nullptr;
  // The frame is borrowed from the pad, which maps and unmaps it around the aggregation, so
  // nothing here may unmap it.
  GstVideoFrame* frame = gst_video_aggregator_pad_get_prepared_frame(pad);
  if (frame && !og::SameShape(frame->info, output)) {
    GST_LOG_OBJECT(pad, "its frame is not yet in the output's format and size");
    return nullptr;
  }
  return frame;
}

// Maps a frame of opaque black in the output's format into `mapped`.
bool MapBlack(GstOrvantaTransition* self, const GstVideoInfo& info, GstVideoFrame& mapped) {
  // The black frame is filled once and then reused for as long as the output's video info stays
  // equal.
  if (!self->black || !gst_video_info_is_equal(&self->black_info, &info)) {
    gst_clear_buffer(&self->black);
    self->black = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    if (!self->black || !gst_video_frame_map(&mapped, &info, self->black, GST_MAP_WRITE)) return false;
    og::FillBlack(mapped);
    gst_video_frame_unmap(&mapped);
    self->black_info = info;
  }
  // On true the caller has to unmap `mapped`; a false return leaves it unmapped.
  return gst_video_frame_map(&mapped, &info, self->black, GST_MAP_READ);
}

api::Options DrawingOptions(const Settings& settings, int32_t plan_frames, const GstVideoInfo& info) {
  api::Options options = settings.options;
  options.frames = plan_frames;
  // The fourth byte of BGRx and RGBx is padding, never alpha.
  options.alpha = options.alpha && GST_VIDEO_INFO_HAS_ALPHA(&info);
  return options;
}

// Points the options at the wipe picture the settings name, read when they
// name another file than the last; a file that cannot be read is an error
// of the stream.
GstFlowReturn WipeOf(GstOrvantaTransition* self, const Settings& settings, api::Options& options) {
  if (settings.luma.empty()) return GST_FLOW_OK;
  if (settings.luma != *self->wipe_path) {
    api::Result<api::LumaFile> file = api::LoadLumaFile(settings.luma);
    if (!file) {
      GST_ELEMENT_ERROR(self, RESOURCE, READ, ("Could not read the wipe picture"),
                        ("%s", file.Failure().message.c_str()));
      return GST_FLOW_ERROR;
    }
    *self->wipe = std::move(*file);
    *self->wipe_path = settings.luma;
  }
  self->wipe_picture = self->wipe->Picture();
  options.luma = &self->wipe_picture;
  return GST_FLOW_OK;
}

// Draws the transition between `from` and `to` at `position` into `out`.
GstFlowReturn DrawBetween(GstOrvantaTransition* self, const GstVideoFrame& from, const GstVideoFrame& to,
                          GstVideoFrame& out, const api::Options& options, double position) {
  const bool alpha_first = og::AlphaFirstLayout(GST_VIDEO_FRAME_FORMAT(&out)).has_value();
  const auto wrap = [&](const GstVideoFrame& frame, int slot) {
    return alpha_first ? self->alpha_last->In(frame, slot) : og::WrapFrame(frame);
  };
  const api::Result<api::Image> from_image = wrap(from, 0);
  const api::Result<api::Image> to_image = wrap(to, 1);
  const api::Result<api::Image> out_image = wrap(out, 2);
  api::Outcome outcome;
  if (!from_image || !to_image || !out_image) {
    outcome = !from_image ? from_image.Failure() : !to_image ? to_image.Failure() : out_image.Failure();
  } else if (!self->drawer) {
    outcome = {api::Status::OutOfMemory, "no frame drawer"};
  } else {
    outcome = self->drawer->DrawAt(*from_image, *to_image, options, position, *out_image);
  }
  if (outcome && alpha_first) self->alpha_last->Out(out);
  // A frame whose effect failed is not shown: it is the stream's error, as
  // any frame that cannot be drawn.
  if (!outcome) {
    GST_ELEMENT_ERROR(self, STREAM, FAILED, ("Could not draw transition %d", options.effect),
                      ("%s", outcome.message.c_str()));
    return GST_FLOW_ERROR;
  }
  return GST_FLOW_OK;
}

GstFlowReturn AggregateFrames(GstVideoAggregator* aggregator, GstBuffer* outbuf) {
  auto* self = GST_ORVANTA_TRANSITION(aggregator);
  GstAggregatorPad* srcpad = GST_AGGREGATOR_PAD(GST_AGGREGATOR_SRC_PAD(aggregator));
  GST_OBJECT_LOCK(srcpad);
  const GstClockTime running_time =
      gst_segment_to_running_time(&srcpad->segment, GST_FORMAT_TIME, GST_BUFFER_PTS(outbuf));
  const GstClockTime stream_time =
      gst_segment_to_stream_time(&srcpad->segment, GST_FORMAT_TIME, GST_BUFFER_PTS(outbuf));
  GST_OBJECT_UNLOCK(srcpad);
  // The transition follows the stream's position, so that a seek shows the
  // frame for where it lands; the controller's curves are in stream time too.
  const GstClockTime now = GST_CLOCK_TIME_IS_VALID(stream_time) ? stream_time : running_time;
  // Played backwards, the output ends with a frame before its segment's
  // start, which has no time at all: the stream is over there.
  if (!GST_CLOCK_TIME_IS_VALID(now)) {
    GST_DEBUG_OBJECT(self, "the output frame lies outside the segment: the stream has ended");
    return GST_FLOW_EOS;
  }
  gst_object_sync_values(GST_OBJECT(self), now);
  const Settings settings = ReadSettings(self);
  g_mutex_lock(&self->negotiation_lock);
  const bool refused = self->entering_refused != FALSE;
  g_mutex_unlock(&self->negotiation_lock);
  if (refused) return GST_FLOW_NOT_NEGOTIATED;

  const GstVideoInfo& info = aggregator->info;
  const int32_t plan_frames =
      og::PlanFrames(settings.duration, GST_VIDEO_INFO_FPS_N(&info), GST_VIDEO_INFO_FPS_D(&info));
  const og::FrameChoice choice = settings.position >= 0 ? og::FrameChoice{og::Showing::Between, settings.position}
                                                        : og::ChooseByTime(now, settings.offset, settings.duration);

  const PadRef leaving = InputPad(self, kLeavingPad);
  const PadRef entering = InputPad(self, kEnteringPad);
  const bool leaving_ended = StreamEnded(leaving.get(), running_time);
  const bool entering_ended = StreamEnded(entering.get(), running_time);
  // The element ends with the stream it shows; in between, with both.
  if ((choice.showing == og::Showing::Leaving && leaving_ended) ||
      (choice.showing == og::Showing::Entering && entering_ended) ||
      (choice.showing == og::Showing::Between && leaving_ended && entering_ended)) {
    GST_DEBUG_OBJECT(self, "the stream shown at %" GST_TIME_FORMAT " has ended", GST_TIME_ARGS(now));
    return GST_FLOW_EOS;
  }

  GstVideoFrame* from = UsableFrame(leaving.get(), info);
  GstVideoFrame* to = UsableFrame(entering.get(), info);
  GstVideoFrame black;
  const bool black_needed =
      (!from && choice.showing != og::Showing::Entering) || (!to && choice.showing != og::Showing::Leaving);
  if (black_needed && !MapBlack(self, info, black)) {
    GST_ELEMENT_ERROR(self, RESOURCE, FAILED, ("Could not make a black frame"), (nullptr));
    return GST_FLOW_ERROR;
  }
  if (!from) from = &black;
  if (!to) to = &black;

  GstVideoFrame out;
  if (!gst_video_frame_map(&out, &info, outbuf, GST_MAP_WRITE)) {
    if (black_needed) gst_video_frame_unmap(&black);
    GST_ELEMENT_ERROR(self, RESOURCE, WRITE, ("Could not map the output buffer"), (nullptr));
    return GST_FLOW_ERROR;
  }
  GstFlowReturn result = GST_FLOW_OK;
  switch (choice.showing) {
    case og::Showing::Leaving: gst_video_frame_copy(&out, from); break;
    case og::Showing::Entering: gst_video_frame_copy(&out, to); break;
    case og::Showing::Between: {
      api::Options options = DrawingOptions(settings, plan_frames, info);
      result = WipeOf(self, settings, options);
      if (result == GST_FLOW_OK) result = DrawBetween(self, *from, *to, out, options, choice.position);
      break;
    }
  }
  gst_video_frame_unmap(&out);
  if (black_needed) gst_video_frame_unmap(&black);
  return result;
}

/* ---- Pads ---- */

GstPad* RequestNewPad(GstElement* element, GstPadTemplate* templ, const gchar* name, const GstCaps* caps) {
  auto* self = GST_ORVANTA_TRANSITION(element);
  const bool named = name && !strchr(name, '%');
  const char* wanted = named ? name : InputPad(self, kLeavingPad) ? kEnteringPad : kLeavingPad;
  if (g_strcmp0(wanted, kLeavingPad) != 0 && g_strcmp0(wanted, kEnteringPad) != 0) {
    GST_WARNING_OBJECT(self, "there is no input %s: sink_0 is the stream left, sink_1 the stream entered", wanted);
    return nullptr;
  }
  if (InputPad(self, wanted)) {
    GST_WARNING_OBJECT(self, "%s exists already; the element mixes two streams", wanted);
    return nullptr;
  }
  GstPad* pad = GST_ELEMENT_CLASS(gst_orvanta_transition_parent_class)->request_new_pad(element, templ, wanted, caps);
  // A stream that ends during the transition keeps its last frame there.
  if (pad) g_object_set(pad, "repeat-after-eos", TRUE, nullptr);
  if (pad && g_strcmp0(wanted, kEnteringPad) == 0) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, CheckEnteringBuffer, self, nullptr);
  }
  if (pad) gst_child_proxy_child_added(GST_CHILD_PROXY(element), G_OBJECT(pad), GST_OBJECT_NAME(pad));
  return pad;
}

void ReleasePad(GstElement* element, GstPad* pad) {
  auto* self = GST_ORVANTA_TRANSITION(element);
  g_mutex_lock(&self->negotiation_lock);
  RecordCaps(self, IsPad(GST_AGGREGATOR_PAD(pad), kLeavingPad) ? &self->leaving_caps : &self->entering_caps, nullptr);
  g_mutex_unlock(&self->negotiation_lock);
  gst_child_proxy_child_removed(GST_CHILD_PROXY(element), G_OBJECT(pad), GST_OBJECT_NAME(pad));
  GST_ELEMENT_CLASS(gst_orvanta_transition_parent_class)->release_pad(element, pad);
}

gboolean Stop(GstAggregator* aggregator) {
  auto* self = GST_ORVANTA_TRANSITION(aggregator);
  g_mutex_lock(&self->negotiation_lock);
  RecordCaps(self, &self->leaving_caps, nullptr);
  RecordCaps(self, &self->entering_caps, nullptr);
  self->renegotiation_asked = FALSE;
  self->entering_buffers = self->entering_buffers_at_request = 0;
  self->entering_refused = FALSE;
  g_mutex_unlock(&self->negotiation_lock);
  gst_clear_buffer(&self->black);
  self->leaving_awaited_since = 0;
  // A stopped element holds no frame's memory; the next start takes it anew.
  if (self->drawer) self->drawer->ReleaseMemory();
  self->alpha_last->Release();
  return PARENT_AGGREGATOR_CLASS->stop(aggregator);
}

/* ---- Properties ---- */

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec) {
  auto* self = GST_ORVANTA_TRANSITION(object);
  if (id == 0 || id > option_properties->size()) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  const std::size_t own = (*option_properties)[id - 1].own;
  GST_OBJECT_LOCK(self);
  g_value_copy(value, &self->values[own]);
  GST_OBJECT_UNLOCK(self);
  // An option's two names show one value.
  for (std::size_t i = 0; i < option_properties->size(); ++i) {
    if ((*option_properties)[i].own == own && i != id - 1)
      g_object_notify_by_pspec(object, (*option_properties)[i].param);
  }
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec) {
  auto* self = GST_ORVANTA_TRANSITION(object);
  if (id == 0 || id > option_properties->size()) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    return;
  }
  GST_OBJECT_LOCK(self);
  g_value_copy(&self->values[(*option_properties)[id - 1].own], value);
  GST_OBJECT_UNLOCK(self);
}

void Finalize(GObject* object) {
  auto* self = GST_ORVANTA_TRANSITION(object);
  for (std::size_t i = 0; i < option_properties->size(); ++i) {
    if (G_IS_VALUE(&self->values[i])) g_value_unset(&self->values[i]);
  }
  g_free(self->values);
  gst_clear_caps(&self->leaving_caps);
  gst_clear_caps(&self->entering_caps);
  gst_clear_buffer(&self->black);
  delete self->drawer;
  delete self->alpha_last;
  delete self->wipe;
  delete self->wipe_path;
  g_mutex_clear(&self->negotiation_lock);
  G_OBJECT_CLASS(gst_orvanta_transition_parent_class)->finalize(object);
}

void InstallProperties(GObjectClass* gobject_class) {
  option_properties = new std::vector<og::OptionProperty>(og::MakeOptionProperties());
  for (std::size_t i = 0; i < option_properties->size(); ++i) {
    g_object_class_install_property(gobject_class, static_cast<guint>(i + 1), (*option_properties)[i].param);
  }
}

}  // namespace

static void gst_orvanta_transition_class_init(GstOrvantaTransitionClass* klass) {
  GST_DEBUG_CATEGORY_INIT(gst_orvanta_transition_debug, "orvantatransition", 0, "Orvanta transition");

  auto* gobject_class = G_OBJECT_CLASS(klass);
  gobject_class->set_property = SetProperty;
  gobject_class->get_property = GetProperty;
  gobject_class->finalize = Finalize;
  InstallProperties(gobject_class);

  auto* element_class = GST_ELEMENT_CLASS(klass);
  element_class->request_new_pad = GST_DEBUG_FUNCPTR(RequestNewPad);
  element_class->release_pad = GST_DEBUG_FUNCPTR(ReleasePad);
  gst_element_class_add_static_pad_template_with_gtype(element_class, &src_template, GST_TYPE_AGGREGATOR_PAD);
  gst_element_class_add_static_pad_template_with_gtype(element_class, &sink_template, GST_TYPE_VIDEO_AGGREGATOR_PAD);
  gst_element_class_set_static_metadata(
      element_class, "Orvanta transition", "Filter/Editor/Video/Compositor",
      "Shows the video on sink_0, then one of Orvanta's 176 transitions into the video on sink_1, then sink_1",
      "The Orvanta developers");

  auto* aggregator_class = GST_AGGREGATOR_CLASS(klass);
  aggregator_class->sink_query = GST_DEBUG_FUNCPTR(SinkQuery);
  aggregator_class->sink_event_pre_queue = GST_DEBUG_FUNCPTR(SinkEventPreQueue);
  aggregator_class->update_src_caps = GST_DEBUG_FUNCPTR(UpdateSrcCaps);
  aggregator_class->stop = GST_DEBUG_FUNCPTR(Stop);
  aggregator_class->aggregate = GST_DEBUG_FUNCPTR(Aggregate);

  GST_VIDEO_AGGREGATOR_CLASS(klass)->aggregate_frames = GST_DEBUG_FUNCPTR(AggregateFrames);
}

static void gst_orvanta_transition_init(GstOrvantaTransition* self) {
  self->values = g_new0(GValue, option_properties->size());
  for (std::size_t i = 0; i < option_properties->size(); ++i) {
    const og::OptionProperty& property = (*option_properties)[i];
    if (property.own != i) continue;
    g_value_init(&self->values[i], G_PARAM_SPEC_VALUE_TYPE(property.param));
    g_param_value_set_default(property.param, &self->values[i]);
  }
  g_mutex_init(&self->negotiation_lock);
  gst_video_info_init(&self->black_info);
  api::Result<api::FrameDrawer> drawer = api::FrameDrawer::Create();
  self->drawer = drawer ? new api::FrameDrawer(std::move(*drawer)) : nullptr;
  self->alpha_last = new og::AlphaLastCopies();
  self->wipe = new api::LumaFile();
  self->wipe_path = new std::string();
}
