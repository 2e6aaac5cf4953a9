/* SPDX-License-Identifier: MIT */
#ifndef ORVANTA_H
#define ORVANTA_H

/*
 * The C interface of the Orvanta library, for C and for other languages'
 * foreign-function bindings: opaque handles, plain structs and status codes.
 * Nothing here throws or aborts; every failure is a status, and
 * orvanta_last_error() then says what went wrong.
 *
 * Typical use:
 *
 *   orvanta_image from = {display_pixels, size, w, h, w * 4, ORVANTA_BGRA32, ORVANTA_TOP_DOWN};
 *   orvanta_image to = {picture_pixels, size, w, h, w * 4, ORVANTA_BGRA32, ORVANTA_TOP_DOWN};
 *   orvanta_options options;
 *   orvanta_options_init(&options);
 *   options.effect = 84;
 *   orvanta_transition* run = NULL;
 *   if (orvanta_transition_create(&from, &to, &options, &run) != ORVANTA_OK) fail(orvanta_last_error());
 *   orvanta_frame frame;
 *   while (orvanta_transition_next_frame(run, &frame) == ORVANTA_OK) show(display_pixels);
 *   orvanta_transition_destroy(run);
 *
 * The semantics are those of the C++ interface (orvanta/transition.hpp).
 *
 * A frame whose effect raised an error (in practice: memory ran out inside
 * it) is a failure of that frame, never hidden: the call that drew it
 * returns ORVANTA_EFFECT_FAILED, and orvanta_last_error() says "effect 84
 * failed in frame 3 of 26: ...". The frame holds what the effect drew
 * before it failed. A run counts the frame and may go on to the next one.
 * The programs of the project built on this treat such a frame alike: the
 * renderer ends with exit code 4, the GStreamer element with an error of
 * the stream, the MLT transition fails the frame with an error in MLT's log,
 * the Python module raises orvanta.EffectError; only the test bench keeps
 * its frame loop's rule of going on without a word.
 *
 * The layout of every struct here is fixed by its fields' types alone: the
 * fields that hold an enumerator are int32_t, so that compilers' enum sizes
 * (-fshort-enums, other languages' bindings) cannot move them. Within one
 * soname (liborvanta.so.MAJOR.MINOR before 1.0, liborvanta.so.MAJOR after)
 * no struct changes, with one exception: orvanta_options may gain fields at
 * its end. Its `size` field, which orvanta_options_init sets, tells the
 * library which of them the caller's header had; a field added later is 0
 * by default.
 */

#include <stddef.h>
#include <stdint.h>

#include "orvanta/export.h"
#include "orvanta/version.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum orvanta_status {
  ORVANTA_OK = 0,
  ORVANTA_DONE = 1,                 /* the run has drawn all its frames */
  ORVANTA_INVALID_ARGUMENT = -1,    /* a null pointer, bad layout or size, overlapping buffers */
  ORVANTA_BUFFER_TOO_SMALL = -2,    /* fewer bytes than the stated size and stride need */
  ORVANTA_EFFECT_OUT_OF_RANGE = -3, /* an effect number outside 1 to orvanta_effect_count() */
  ORVANTA_STEP_OUT_OF_RANGE = -5,   /* a step below 1 */
  ORVANTA_FRAMES_OUT_OF_RANGE = -6, /* a frame count other than 0 or 2 to 10000 */
  ORVANTA_SIZE_MISMATCH = -7,       /* the display and the picture differ in size */
  ORVANTA_BUSY = -8,                /* the call does not fit what the run is doing */
  ORVANTA_OUT_OF_MEMORY = -9,
  ORVANTA_EFFECT_FAILED = -10,     /* an effect raised an error in a frame; the run goes on */
  ORVANTA_FRAME_OUT_OF_RANGE = -11 /* a frame index outside the plan */
} orvanta_status;

typedef enum orvanta_pixel_layout {
  ORVANTA_BGRA32 = 0, /* blue, green, red and a fourth byte, alpha when options.alpha is set */
  ORVANTA_BGR24 = 1,
  ORVANTA_RGBA32 = 2, /* red, green, blue and a fourth byte */
  ORVANTA_RGB24 = 3,
  /* Two bytes a pixel, its luma and one of the chroma samples it shares
     with its neighbour (MLT's yuv422): for luma frames on demand alone
     (soft or smooth edges, an inverted wipe, a wipe picture), all three
     images in it */
  ORVANTA_YUYV422 = 4
} orvanta_pixel_layout;

typedef enum orvanta_row_order {
  ORVANTA_TOP_DOWN = 0, /* the first row in memory is the top of the picture */
  ORVANTA_BOTTOM_UP = 1
} orvanta_row_order;

typedef enum orvanta_easing {
  ORVANTA_EASING_LINEAR = 0,
  ORVANTA_EASING_EASE_IN = 1,
  ORVANTA_EASING_EASE_OUT = 2,
  ORVANTA_EASING_EASE_IN_OUT = 3,
  ORVANTA_EASING_EASE = 4,
  ORVANTA_EASING_CUBIC_BEZIER = 5 /* the points in orvanta_options.cubic_bezier */
} orvanta_easing;

/* Pixel memory the caller owns and keeps valid while a transition uses it. */
typedef struct orvanta_image {
  void* pixels;
  size_t size_bytes; /* at least stride * (height - 1) plus one row */
  int32_t width;     /* at least 1 */
  int32_t height;    /* at least 1 */
  size_t stride;     /* bytes from one row to the next, at least a row */
  int32_t layout;    /* an orvanta_pixel_layout */
  int32_t row_order; /* an orvanta_row_order */
} orvanta_image;

typedef struct orvanta_effect_info {
  int32_t number;         /* 1 to orvanta_effect_count() */
  const char* name;       /* a constant of the library; names are not unique */
  const char* slug;       /* unique, as the renderer and the plugins take it: "expand-from-right" */
  const char* family;     /* a constant of the library */
  int32_t bits_per_pixel; /* 24 or 32 */
  int32_t luma;           /* 1: a greyscale wipe picture describes it whole (orvanta-cli luma) */
} orvanta_effect_info;

typedef struct orvanta_options {
  uint32_t size;      /* sizeof(orvanta_options) as the caller's header has it: orvanta_options_init sets it */
  int32_t effect;     /* 1 to orvanta_effect_count() */
  int32_t step;       /* percent per frame, at least 1; not read when frames is set */
  int32_t frames;     /* 0: as the step gives; otherwise 2 to 10000 */
  int32_t easing;     /* an orvanta_easing */
  int32_t clear;      /* non-zero: fill the display with clear_rgb before the first frame */
  uint32_t clear_rgb; /* 0xRRGGBB */
  uint32_t seed;      /* the effects' random generator starts here */
  /* What the effects with a random pattern or a turning direction take from
     the picture. handle is its earlier name, the same field, until 1.0
     (write either, read pattern_seed), where the compiler takes a member
     without a name: C11, C++, and GCC and Clang in any C. */
#if defined(__cplusplus) || defined(__GNUC__) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L)
  ORVANTA_UNNAMED union {
    uint32_t pattern_seed;
    uint32_t handle ORVANTA_DEPRECATED("handle is now named pattern_seed");
  };
#else
  uint32_t pattern_seed;
#endif
  int32_t alpha; /* non-zero: the fourth byte is alpha and goes where the colour goes */
  /* non-zero: played backwards, the frame at position p being the forward
     frame at 1 - p with the pictures swapped (refused by
     orvanta_transition_create) */
  int32_t reverse;
  /* x1, y1, x2, y2 of ORVANTA_EASING_CUBIC_BEZIER, each from 0 to 1 */
  double cubic_bezier[4];
  /* The fields from here on came with a later header: a struct of the
     earlier one, which ends here, is read with them at their defaults. */
  /* Soft edges, 0 to 1, for the luma effects and wipe pictures: each pixel
     turns over this share of the transition, by the curve of MLT's luma
     transition (orvanta/luma.hpp); 0 draws the effect's own frames. */
  double softness;
  int32_t smooth; /* non-zero: edge pixels show the share their edge covers */
  int32_t invert; /* non-zero: the wipe read the other way round */
  /* A caller's wipe picture drawn in place of the effect, or NULL; it must
     stay valid during the calls that use it. */
  const struct orvanta_luma_picture* luma;
} orvanta_options;

/* A greyscale wipe picture: width x height levels of `bits` bits (8 or 16),
   top row first, `stride` bytes from one row to the next, 16-bit levels in
   the machine's byte order; an 8-bit level v stands for v * 256. Fitted to
   the frame as pictures are: scaled to cover it and cut to its middle. */
typedef struct orvanta_luma_picture {
  const void* levels;
  int32_t width;
  int32_t height;
  size_t stride;
  int32_t bits;
} orvanta_luma_picture;

typedef struct orvanta_frame {
  int32_t index;      /* 0 for the first frame */
  int32_t part_width; /* revealed size before the frame's step */
  int32_t part_height;
  int32_t progress; /* percent after the frame's step; above 100 in the last frame */
} orvanta_frame;

typedef struct orvanta_transition orvanta_transition;
typedef struct orvanta_frame_drawer orvanta_frame_drawer;
typedef struct orvanta_luma_cache orvanta_luma_cache;

/* Called on the library's worker after each frame, once the display holds
   it. Starting, stopping, waiting for or destroying its own transition there
   is refused with ORVANTA_BUSY. */
typedef void (*orvanta_frame_callback)(const orvanta_frame* frame, void* user_data);

/* The version of the library the program runs with, "0.1.0"; the header's
   is ORVANTA_VERSION_STRING. */
ORVANTA_API const char* orvanta_version(void);

/* The message of the last failing call on this thread ("" when none); valid
   until the next call on this thread. */
ORVANTA_API const char* orvanta_last_error(void);
/* The name of a status, such as "ORVANTA_BUFFER_TOO_SMALL". */
ORVANTA_API const char* orvanta_status_name(orvanta_status status);

/* Effects are numbered 1 to orvanta_effect_count(). */
ORVANTA_API int32_t orvanta_effect_count(void);
ORVANTA_API orvanta_status orvanta_effect_describe(int32_t number, orvanta_effect_info* out);

/* The effect a slug or a decimal number names, or 0 when it names none. */
ORVANTA_API int32_t orvanta_effect_find(const char* slug_or_number);

/* Sets `size_bytes` bytes at `options` to the defaults (effect 1, step 4,
   no frame count, linear, no clearing, seed and pattern seed 0, no alpha:
   those of the option table below; 0 in fields this library does not know)
   and options->size to size_bytes. ORVANTA_INVALID_ARGUMENT when options is
   NULL or size_bytes is less than the smallest orvanta_options this library
   knows or more than 1024. Bindings that declare the struct themselves call it with their
   struct's size. */
ORVANTA_API orvanta_status orvanta_options_init_size(orvanta_options* options, size_t size_bytes);
/* The same for the struct as this header declares it. */
static inline void orvanta_options_init(orvanta_options* options) {
  (void)orvanta_options_init_size(options, sizeof *options);
}
/* Every call that reads options refuses with ORVANTA_INVALID_ARGUMENT
   options whose size is less than the smallest orvanta_options this
   library knows or more than 1024 (a struct orvanta_options_init never
   saw), and options of a later header whose fields unknown here are not 0. */

/* The option table: every option of every interface (the library's
   options, orvanta-cli's flags, the GStreamer element's and the MLT
   transition's properties, the Python keywords), described once; see
   orvanta/options.hpp for what each field means. */
typedef enum orvanta_option_type {
  ORVANTA_OPTION_INTEGER = 0,
  ORVANTA_OPTION_NUMBER = 1,
  ORVANTA_OPTION_SECONDS = 2,
  ORVANTA_OPTION_SWITCH = 3,
  ORVANTA_OPTION_CHOICE = 4,
  ORVANTA_OPTION_EFFECT = 5,
  ORVANTA_OPTION_EFFECT_LIST = 6,
  ORVANTA_OPTION_COLOUR = 7,
  ORVANTA_OPTION_SIZE = 8,
  ORVANTA_OPTION_RATE = 9,
  ORVANTA_OPTION_TEXT = 10,
  ORVANTA_OPTION_PATH = 11,
  ORVANTA_OPTION_EASING = 12 /* a preset's name or cubic-bezier(x1, y1, x2, y2) */
} orvanta_option_type;

/* The interfaces that take an option: bits of orvanta_option_info's
   interfaces and required. */
typedef enum orvanta_interface {
  ORVANTA_INTERFACE_LIBRARY = 1 << 0, /* orvanta_options */
  ORVANTA_INTERFACE_PYTHON = 1 << 1,
  ORVANTA_INTERFACE_GSTREAMER = 1 << 2,
  ORVANTA_INTERFACE_MLT = 1 << 3,
  ORVANTA_INTERFACE_LIST = 1 << 4, /* orvanta-cli's commands from here on */
  ORVANTA_INTERFACE_RENDER = 1 << 5,
  ORVANTA_INTERFACE_RENDER_VIDEO = 1 << 6,
  ORVANTA_INTERFACE_SLIDESHOW = 1 << 7,
  ORVANTA_INTERFACE_LUMA = 1 << 8,
  ORVANTA_INTERFACE_GALLERY = 1 << 9,
  ORVANTA_INTERFACE_BENCH = 1 << 10
} orvanta_interface;

typedef struct orvanta_option_info {
  const char* name; /* "pattern_seed"; flags and GStreamer write "pattern-seed" */
  int32_t type;     /* an orvanta_option_type */
  uint32_t interfaces;
  uint32_t required;
  const char* default_value; /* as text; "" when the option has none */
  double minimum;            /* integers, numbers and seconds: the range; sizes: the longest side */
  double maximum;
  int32_t choice_count; /* a choice's values; an effect list's words besides effects */
  const char* const* choices;
  const char* alias; /* an earlier name taken until 1.0, or "" */
  char short_flag;   /* orvanta-cli's one-letter form, or 0 */
  const char* value_name;
  int32_t controllable; /* GStreamer: animatable */
  const char* summary;
  const char* details;
  int32_t in_options; /* a field of orvanta_options, set by orvanta_options_set */
} orvanta_option_info;

/* Options are numbered 0 to orvanta_option_count() less one; all texts are
   constants of the library. */
ORVANTA_API int32_t orvanta_option_count(void);
ORVANTA_API orvanta_status orvanta_option_describe(int32_t index, orvanta_option_info* out);
/* The number of the option `name` (or its alias) that the interface takes
   (one ORVANTA_INTERFACE_ bit), or -1. */
ORVANTA_API int32_t orvanta_option_find(const char* name, uint32_t interface_bit);

/* Sets the option `name` (or its alias) of the options from text in the
   form the table gives ("84" or "fade", "ease-in", "ff8000", "1"):
   ORVANTA_INVALID_ARGUMENT, with a message naming the option and the
   values it takes, for a value it does not take or a name no field has. */
ORVANTA_API orvanta_status orvanta_options_set(orvanta_options* options, const char* name, const char* value);
/* The option's value as that text, NUL-terminated in `text` (ORVANTA_BUFFER_TOO_SMALL when `size` bytes
   cannot hold it). */
ORVANTA_API orvanta_status orvanta_options_get(const orvanta_options* options, const char* name, char* text,
                                               size_t size);

/* Frames on demand (see orvanta/frame.hpp): nothing is kept between calls,
   which may come in any order and on any number of threads at once.

   The number of frames of the options' plan (the step, or frames), or a
   negative status when the options give none. */
ORVANTA_API int32_t orvanta_plan_frame_count(const orvanta_options* options);
/* Draws frame `index` (0 to the count less one) into `out`: bit for bit that
   frame of a transition whose display started as `from` and whose picture
   was `to`, with the same options. All three images have one size, in any
   layout and row order; `out` must not overlap `from` or `to`. */
ORVANTA_API orvanta_status orvanta_draw_frame(const orvanta_image* from, const orvanta_image* to,
                                              const orvanta_options* options, int32_t index, orvanta_image* out);
/* The frame at `position` on a timeline (orvanta/frame.hpp says the rule):
   an N-frame plan has the positions k / (N - 1), and others go to the
   nearest; position 0 (and below) is `from` exactly and 1 (and above) `to`
   exactly, and between them the effect's own frames, spread over the
   whole time, none past the end of its run. */
ORVANTA_API orvanta_status orvanta_draw_at(const orvanta_image* from, const orvanta_image* to,
                                           const orvanta_options* options, double position, orvanta_image* out);

/* A frame drawer (see orvanta/frame.hpp) draws frames on demand as the two
   calls above do, keeping its working memory and `threads` threads (1 to 64,
   the caller among them) from call to call until it is destroyed or told to
   release its memory. One thread at a time draws with a drawer; a call
   while another thread draws with it gets ORVANTA_BUSY. */
ORVANTA_API orvanta_status orvanta_frame_drawer_create(int32_t threads, orvanta_frame_drawer** out);
ORVANTA_API void orvanta_frame_drawer_destroy(orvanta_frame_drawer* drawer); /* NULL is allowed */
ORVANTA_API orvanta_status orvanta_frame_drawer_draw_frame(orvanta_frame_drawer* drawer, const orvanta_image* from,
                                                           const orvanta_image* to, const orvanta_options* options,
                                                           int32_t index, orvanta_image* out);
ORVANTA_API orvanta_status orvanta_frame_drawer_draw_at(orvanta_frame_drawer* drawer, const orvanta_image* from,
                                                        const orvanta_image* to, const orvanta_options* options,
                                                        double position, orvanta_image* out);
ORVANTA_API void orvanta_frame_drawer_release_memory(orvanta_frame_drawer* drawer);

/* A cache of luma maps (see orvanta/frame.hpp's LumaCache) for drawers that
   draw the same transitions on several threads: each map is computed once
   for all of them and kept while the maps kept stay within `bytes` (0: 64
   MiB). A drawer made with it shares it; destroying the cache lets the
   drawers keep it while they live. */
ORVANTA_API orvanta_status orvanta_luma_cache_create(size_t bytes, orvanta_luma_cache** out);
ORVANTA_API void orvanta_luma_cache_destroy(orvanta_luma_cache* cache); /* NULL is allowed */
ORVANTA_API orvanta_status orvanta_frame_drawer_create_sharing(int32_t threads, orvanta_luma_cache* cache,
                                                               orvanta_frame_drawer** out);
/* 1 when frames drawn with the options are luma frames (a luma effect with
   softness, smooth edges or the wipe inverted, or a wipe picture), which
   are drawn in ORVANTA_YUYV422 images too; else 0. */
ORVANTA_API int32_t orvanta_options_draw_luma_frames(const orvanta_options* options);

/* Luma wipes (see orvanta/luma.hpp).

   The map the frames of `effect` drawn with `options` at width x height
   mix by, width * height values top row first in `out16`: the wipe of the
   options' plan, smooth, inverted and spread over the transition as the
   options' frames are. MLT's luma transition given this map and the same
   softness draws the same frames. */
ORVANTA_API orvanta_status orvanta_luma_map(int32_t effect, int32_t width, int32_t height,
                                            const orvanta_options* options, uint16_t* out16);
/* Reads a wipe picture from a PGM, PNG or JPEG file (or another picture
   the renderer reads) into `out`, whose levels the library then owns until
   orvanta_luma_picture_free. ORVANTA_INVALID_ARGUMENT, with one line naming
   the file, for a file that cannot be read, is not greyscale or has no
   pixels. */
ORVANTA_API orvanta_status orvanta_luma_picture_load(const char* path, orvanta_luma_picture* out);
ORVANTA_API void orvanta_luma_picture_free(orvanta_luma_picture* picture); /* NULL is allowed */

ORVANTA_API orvanta_status orvanta_transition_create(const orvanta_image* display, const orvanta_image* picture,
                                                     const orvanta_options* options, orvanta_transition** out);
/* Stops a worker run, waits for it and frees the transition: ORVANTA_OK
   (also for NULL), or ORVANTA_BUSY, freeing nothing, from the transition's
   own frame callback.

   Threads: orvanta_transition_stop, _wait, _frame_count and _frames_drawn
   may be called on one transition from any number of threads at once, also
   during a worker run; every stop and wait returns once the worker has
   ended. _next_frame and _start draw frames: while one is under way, either
   on another thread gets ORVANTA_BUSY. _destroy must not overlap other
   calls on the transition, except stops and waits already under way, which
   it waits for. */
ORVANTA_API orvanta_status orvanta_transition_destroy(orvanta_transition* transition);

ORVANTA_API int32_t orvanta_transition_frame_count(const orvanta_transition* transition);
ORVANTA_API int32_t orvanta_transition_frames_drawn(const orvanta_transition* transition);

/* Draws the next frame on this thread: ORVANTA_OK, ORVANTA_DONE once all are
   drawn, or a failure. frame may be NULL. */
ORVANTA_API orvanta_status orvanta_transition_next_frame(orvanta_transition* transition, orvanta_frame* frame);

/* Runs all frames on the library's worker, calling on_frame (may be NULL)
   after each, and returns at once. */
ORVANTA_API orvanta_status orvanta_transition_start(orvanta_transition* transition, orvanta_frame_callback on_frame,
                                                    void* user_data);
ORVANTA_API orvanta_status orvanta_transition_wait(orvanta_transition* transition);
ORVANTA_API orvanta_status orvanta_transition_stop(orvanta_transition* transition);

#ifdef __cplusplus
}
#endif

#endif
