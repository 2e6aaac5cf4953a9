/* SPDX-License-Identifier: MIT */
/*
 * transition_orvanta: any Orvanta effect between MLT's two tracks. Each
 * frame is drawn on demand from the two tracks' current images, at the
 * position MLT's own transitions use, so frames may come in any order and on
 * several threads at once.
 */
#include "transition_orvanta.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <orvanta/orvanta.h>

/* Frame drawers for the threads that draw frames at once: a frame takes one
   and gives it back after, so that each keeps its working memory (copies of
   the images for effects that cannot draw in them as they are) from frame to
   frame. At most kKeptDrawers stay with the transition; a frame drawn beside
   as many others has one of its own for the time being. */
enum { kKeptDrawers = 8 };
typedef struct drawer_pool {
  orvanta_frame_drawer* idle[kKeptDrawers];
  int count;
  /* The luma maps of soft and smooth frames, computed once for all the
     drawers. */
  orvanta_luma_cache* maps;
} drawer_pool;

static void destroy_pool(void* data) {
  drawer_pool* pool = data;
  for (int i = 0; i < pool->count; ++i) orvanta_frame_drawer_destroy(pool->idle[i]);
  orvanta_luma_cache_destroy(pool->maps);
  free(pool);
}

static drawer_pool* pool_of(mlt_transition transition) {
  return mlt_properties_get_data(MLT_TRANSITION_PROPERTIES(transition), "_drawers", NULL);
}

/* NULL when none can be made. */
static orvanta_frame_drawer* take_drawer(mlt_transition transition) {
  orvanta_frame_drawer* drawer = NULL;
  mlt_service_lock(MLT_TRANSITION_SERVICE(transition));
  drawer_pool* pool = pool_of(transition);
  if (pool != NULL && pool->count > 0) drawer = pool->idle[--pool->count];
  orvanta_luma_cache* maps = pool != NULL ? pool->maps : NULL;
  mlt_service_unlock(MLT_TRANSITION_SERVICE(transition));
  if (drawer == NULL) {
    const orvanta_status made =
        maps != NULL ? orvanta_frame_drawer_create_sharing(1, maps, &drawer) : orvanta_frame_drawer_create(1, &drawer);
    if (made != ORVANTA_OK) drawer = NULL;
  }
  return drawer;
}

static void give_back(mlt_transition transition, orvanta_frame_drawer* drawer) {
  mlt_service_lock(MLT_TRANSITION_SERVICE(transition));
  drawer_pool* pool = pool_of(transition);
  if (pool != NULL && pool->count < kKeptDrawers) {
    pool->idle[pool->count++] = drawer;
    drawer = NULL;
  }
  mlt_service_unlock(MLT_TRANSITION_SERVICE(transition));
  orvanta_frame_drawer_destroy(drawer);
}

/* The wipe picture the "luma" property names, read once and shared by the
   frames that draw with it; the last frame to let go of a replaced one
   frees it. */
typedef struct wipe_picture {
  orvanta_luma_picture picture;
  int users; /* the transition's property, and every frame drawing with it */
} wipe_picture;

static void let_go(mlt_transition transition, wipe_picture* wipe) {
  if (wipe == NULL) return;
  mlt_service_lock(MLT_TRANSITION_SERVICE(transition));
  const int left = --wipe->users;
  mlt_service_unlock(MLT_TRANSITION_SERVICE(transition));
  if (left == 0) {
    orvanta_luma_picture_free(&wipe->picture);
    free(wipe);
  }
}

static void drop_wipe(void* data) {
  wipe_picture* wipe = data;
  /* Called with the service locked, as properties are set. */
  if (--wipe->users == 0) {
    orvanta_luma_picture_free(&wipe->picture);
    free(wipe);
  }
}

static void log_error(mlt_transition transition, const char* what, const char* detail) {
  mlt_log(MLT_TRANSITION_SERVICE(transition), MLT_LOG_ERROR, "%s%s\n", what, detail);
}

/* The transition's properties as the library's options, or 0 after logging
   what is wrong: every option of the library's table that MLT takes, read
   by name (or by its earlier name) and checked by the library, so that a
   value it does not take fails the frame with a line that says what it
   takes. A transition of L frames puts its frame f at position f / L,
   which is frame f of an (L + 1)-frame plan: the plan's last frame, the
   whole new picture, is the first frame after the transition. */
static int read_options(mlt_transition transition, int alpha, orvanta_options* options) {
  mlt_properties properties = MLT_TRANSITION_PROPERTIES(transition);
  orvanta_options_init(options);
  for (int32_t i = 0; i < orvanta_option_count(); ++i) {
    orvanta_option_info option;
    orvanta_option_describe(i, &option);
    if ((option.interfaces & ORVANTA_INTERFACE_MLT) == 0 || !option.in_options) continue;
    const char* value = mlt_properties_get(properties, option.name);
    const char* earlier = option.alias[0] != '\0' ? mlt_properties_get(properties, option.alias) : NULL;
    if (value != NULL && earlier != NULL && strcmp(value, earlier) != 0) {
      mlt_log(MLT_TRANSITION_SERVICE(transition), MLT_LOG_ERROR, "%s and %s name one option: give one of them\n",
              option.name, option.alias);
      return 0;
    }
    if (value == NULL) value = earlier;
    if (value != NULL && orvanta_options_set(options, option.name, value) != ORVANTA_OK) {
      log_error(transition, "", orvanta_last_error());
      return 0;
    }
  }
  /* Longer transitions share out the most frames a plan has. */
  options->luma = NULL;
  const mlt_position length = mlt_transition_get_length(transition);
  options->frames = length < 1 ? 2 : length >= 9999 ? 10000 : (int32_t)length + 1;
  options->alpha = alpha;
  return 1;
}

static orvanta_image wrap(uint8_t* pixels, int width, int height, int layout) {
  const size_t stride = (size_t)width * (layout == ORVANTA_YUYV422 ? 2 : layout == ORVANTA_RGBA32 ? 4 : 3);
  orvanta_image image = {pixels, stride * (size_t)height, width, height, stride, layout, ORVANTA_TOP_DOWN};
  return image;
}

/* Whether a track's image, as MLT handed it back, can be read as `format` at
   width x height: MLT holds a producer to nothing it was asked, and one made
   without MLT's loader (noise, pixbuf) answers an RGBA request in yuv422 or
   RGB and at its own size. A frame that says how many bytes its image holds
   must hold them all. */
static int readable_image(mlt_transition transition, const char* track, mlt_frame frame, const uint8_t* image,
                          mlt_image_format format, int width, int height, int luma_frames) {
  char what[160];
  const int drawable =
      format == mlt_image_rgb || format == mlt_image_rgba || (luma_frames && format == mlt_image_yuv422);
  if (image == NULL || !drawable) {
    snprintf(what, sizeof what, "track %s's image is %s, not %s", track,
             image == NULL ? "missing" : mlt_image_format_name(format),
             luma_frames ? "RGB, RGBA or yuv422" : "RGB or RGBA");
    log_error(transition, what, "");
    return 0;
  }
  if (width <= 0 || height <= 0 || (int64_t)width * height > INT_MAX / 4) {
    snprintf(what, sizeof what, "track %s's image of %d x %d pixels cannot be drawn", track, width, height);
    log_error(transition, what, "");
    return 0;
  }
  int held = 0;
  mlt_properties_get_data(MLT_FRAME_PROPERTIES(frame), "image", &held);
  const int needed = mlt_image_format_size(format, width, height, NULL);
  if (held > 0 && held < needed) {
    snprintf(what, sizeof what, "track %s's image holds %d bytes, fewer than %d x %d in %s needs", track, held, width,
             height, mlt_image_format_name(format));
    log_error(transition, what, "");
    return 0;
  }
  return 1;
}

/* The wipe picture of the "luma" property, read when the property names
   another file than the one read, one more user counted; with the service
   locked. 0 after logging a file that cannot be read. */
static int take_wipe(mlt_transition transition, wipe_picture** out) {
  mlt_properties properties = MLT_TRANSITION_PROPERTIES(transition);
  const char* path = mlt_properties_get(properties, "luma");
  *out = NULL;
  if (path == NULL || path[0] == '\0') return 1;
  const char* read = mlt_properties_get(properties, "_luma_read");
  wipe_picture* wipe = mlt_properties_get_data(properties, "_luma", NULL);
  if (wipe == NULL || read == NULL || strcmp(read, path) != 0) {
    wipe = calloc(1, sizeof *wipe);
    if (wipe == NULL) return 0;
    if (orvanta_luma_picture_load(path, &wipe->picture) != ORVANTA_OK) {
      log_error(transition, "", orvanta_last_error());
      free(wipe);
      return 0;
    }
    wipe->users = 1;
    mlt_properties_set_data(properties, "_luma", wipe, 0, drop_wipe, NULL);
    mlt_properties_set(properties, "_luma_read", path);
  }
  ++wipe->users;
  *out = wipe;
  return 1;
}

static int draw_transition(mlt_frame a_frame, uint8_t** image, mlt_image_format* format, int* width, int* height) {
  mlt_frame b_frame = mlt_frame_pop_frame(a_frame);
  mlt_transition transition = mlt_frame_pop_service(a_frame);
  orvanta_options options;
  wipe_picture* wipe = NULL;
  mlt_service_lock(MLT_TRANSITION_SERVICE(transition));
  int options_read = read_options(transition, 0, &options);
  if (options_read) options_read = take_wipe(transition, &wipe);
  if (wipe != NULL) options.luma = &wipe->picture;
  const double position = mlt_transition_get_progress(transition, a_frame);
  mlt_service_unlock(MLT_TRANSITION_SERVICE(transition));
  if (!options_read) {
    let_go(transition, wipe);
    return 1;
  }
  /* Luma frames mix MLT's own yuv422 as its luma transition does, byte by
     byte; the effects' own frames draw RGB, which stays RGB, and anything
     else is asked for as RGBA, whose alpha the effect carries along with
     the colour. */
  const int luma_frames = orvanta_options_draw_luma_frames(&options);
  if (!(*format == mlt_image_yuv422 && luma_frames)) {
    if (*format != mlt_image_rgb) *format = mlt_image_rgba;
  }

  uint8_t* a_image = NULL;
  uint8_t* b_image = NULL;
  int error = mlt_frame_get_image(a_frame, &a_image, format, width, height, 0);
  /* A decides: its format and size, if the effect can read them, are what
     B is asked for and must give. */
  if (error == 0 && !readable_image(transition, "A", a_frame, a_image, *format, *width, *height, luma_frames)) {
    error = 1;
  }
  mlt_image_format b_format = *format;
  int b_width = *width, b_height = *height;
  if (error == 0) error = mlt_frame_get_image(b_frame, &b_image, &b_format, &b_width, &b_height, 0);
  if (error == 0 && (b_format != *format || b_width != *width || b_height != *height)) {
    log_error(transition, "the two tracks' images differ in size or format", "");
    error = 1;
  }
  if (error != 0) {
    let_go(transition, wipe);
    return error;
  }
  if (!readable_image(transition, "B", b_frame, b_image, b_format, b_width, b_height, luma_frames)) {
    let_go(transition, wipe);
    return 1;
  }
  const int layout = *format == mlt_image_yuv422 ? ORVANTA_YUYV422
                     : *format == mlt_image_rgba ? ORVANTA_RGBA32
                                                 : ORVANTA_RGB24;
  options.alpha = layout == ORVANTA_RGBA32;

  const int size = mlt_image_format_size(*format, *width, *height, NULL);
  uint8_t* out = mlt_pool_alloc(size);
  if (out == NULL) {
    let_go(transition, wipe);
    return 1;
  }
  const orvanta_image from = wrap(a_image, *width, *height, layout);
  const orvanta_image to = wrap(b_image, *width, *height, layout);
  orvanta_image result = wrap(out, *width, *height, layout);
  /* A frame whose effect failed is an error of that frame, as any frame
     that cannot be drawn. */
  orvanta_frame_drawer* drawer = take_drawer(transition);
  const orvanta_status drawn = drawer != NULL
                                   ? orvanta_frame_drawer_draw_at(drawer, &from, &to, &options, position, &result)
                                   : orvanta_draw_at(&from, &to, &options, position, &result);
  if (drawn != ORVANTA_OK) log_error(transition, "", orvanta_last_error());
  if (drawer != NULL) give_back(transition, drawer);
  let_go(transition, wipe);
  if (drawn != ORVANTA_OK) {
    mlt_pool_release(out);
    return 1;
  }
  mlt_frame_set_image(a_frame, out, size, mlt_pool_release);
  *image = out;
  return 0;
}

static int transition_get_image(mlt_frame a_frame, uint8_t** image, mlt_image_format* format, int* width, int* height,
                                int writable) {
  (void)writable;
  /* After a refusal MLT shows an image of its own in the format and at the
     size left here: those asked for, not what a track answered, which may
     be anything at all. */
  const mlt_image_format asked_format = *format;
  const int asked_width = *width, asked_height = *height;
  const int error = draw_transition(a_frame, image, format, width, height);
  if (error != 0) {
    *format = asked_format;
    *width = asked_width;
    *height = asked_height;
  }
  return error;
}

static mlt_frame transition_process(mlt_transition transition, mlt_frame a_frame, mlt_frame b_frame) {
  mlt_frame_push_service(a_frame, transition);
  mlt_frame_push_frame(a_frame, b_frame);
  mlt_frame_push_get_image(a_frame, transition_get_image);
  return a_frame;
}

mlt_transition transition_orvanta_init(mlt_profile profile, mlt_service_type type, const char* id, char* arg) {
  (void)profile;
  (void)type;
  (void)id;
  /* An effect named at creation is checked at once, so that a wrong one
     fails to load rather than fails every frame. */
  orvanta_options checked;
  orvanta_options_init(&checked);
  if (arg != NULL && arg[0] != '\0' && orvanta_options_set(&checked, "effect", arg) != ORVANTA_OK) {
    mlt_log(NULL, MLT_LOG_ERROR, "[transition orvanta] %s\n", orvanta_last_error());
    return NULL;
  }
  mlt_transition transition = mlt_transition_new();
  if (transition == NULL) return NULL;
  transition->process = transition_process;
  mlt_properties properties = MLT_TRANSITION_PROPERTIES(transition);
  /* The other options keep the library's defaults while they are not set. */
  if (arg != NULL && arg[0] != '\0') mlt_properties_set(properties, "effect", arg);
  /* Video only. */
  mlt_properties_set_int(properties, "_transition_type", 1);
  drawer_pool* pool = calloc(1, sizeof *pool);
  if (pool != NULL && orvanta_luma_cache_create(0, &pool->maps) != ORVANTA_OK) pool->maps = NULL;
  if (pool != NULL) mlt_properties_set_data(properties, "_drawers", pool, 0, destroy_pool, NULL);
  return transition;
}
