/* SPDX-License-Identifier: MIT */
/* The C interface as a C program built with -fshort-enums sees it, where
   an enum takes only the bytes its values need: every field of every struct
   must sit where the library, built without the flag, reads it, and a frame
   drawn through those structs in both row orders must come out the same.
   Also the versions: orvanta_version(), the header's macros and the
   project's version are one. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <orvanta/orvanta.h>

static int failures = 0;

static void expect_size(const char* what, size_t actual, size_t expected) {
  if (actual != expected) {
    fprintf(stderr, "%s: %zu, not %zu\n", what, actual, expected);
    ++failures;
  }
}

static void expect_true(const char* what, int holds) {
  if (!holds) {
    fprintf(stderr, "%s\n", what);
    ++failures;
  }
}

#define OFFSET(type, field, expected) expect_size("offsetof(" #type ", " #field ")", offsetof(type, field), expected)
#define SIZE(type, expected) expect_size("sizeof(" #type ")", sizeof(type), expected)

/* Where the fields are on 64-bit Linux (x86-64 and arm64 alike). */
static void check_layout(void) {
  OFFSET(orvanta_image, pixels, 0);
  OFFSET(orvanta_image, size_bytes, 8);
  OFFSET(orvanta_image, width, 16);
  OFFSET(orvanta_image, height, 20);
  OFFSET(orvanta_image, stride, 24);
  OFFSET(orvanta_image, layout, 32);
  OFFSET(orvanta_image, row_order, 36);
  SIZE(orvanta_image, 40);

  OFFSET(orvanta_options, size, 0);
  OFFSET(orvanta_options, effect, 4);
  OFFSET(orvanta_options, step, 8);
  OFFSET(orvanta_options, frames, 12);
  OFFSET(orvanta_options, easing, 16);
  OFFSET(orvanta_options, clear, 20);
  OFFSET(orvanta_options, clear_rgb, 24);
  OFFSET(orvanta_options, seed, 28);
  OFFSET(orvanta_options, pattern_seed, 32);
  OFFSET(orvanta_options, alpha, 36);
  OFFSET(orvanta_options, reverse, 40);
  OFFSET(orvanta_options, cubic_bezier, 48);
  OFFSET(orvanta_options, softness, 80);
  OFFSET(orvanta_options, smooth, 88);
  OFFSET(orvanta_options, invert, 92);
  OFFSET(orvanta_options, luma, 96);
  SIZE(orvanta_options, 104);

  OFFSET(orvanta_luma_picture, levels, 0);
  OFFSET(orvanta_luma_picture, width, 8);
  OFFSET(orvanta_luma_picture, height, 12);
  OFFSET(orvanta_luma_picture, stride, 16);
  OFFSET(orvanta_luma_picture, bits, 24);
  SIZE(orvanta_luma_picture, 32);

  OFFSET(orvanta_effect_info, number, 0);
  OFFSET(orvanta_effect_info, name, 8);
  OFFSET(orvanta_effect_info, slug, 16);
  OFFSET(orvanta_effect_info, family, 24);
  OFFSET(orvanta_effect_info, bits_per_pixel, 32);
  OFFSET(orvanta_effect_info, luma, 36);
  SIZE(orvanta_effect_info, 40);

  OFFSET(orvanta_frame, index, 0);
  OFFSET(orvanta_frame, part_width, 4);
  OFFSET(orvanta_frame, part_height, 8);
  OFFSET(orvanta_frame, progress, 12);
  SIZE(orvanta_frame, 16);

  OFFSET(orvanta_option_info, name, 0);
  OFFSET(orvanta_option_info, type, 8);
  OFFSET(orvanta_option_info, interfaces, 12);
  OFFSET(orvanta_option_info, required, 16);
  OFFSET(orvanta_option_info, default_value, 24);
  OFFSET(orvanta_option_info, minimum, 32);
  OFFSET(orvanta_option_info, maximum, 40);
  OFFSET(orvanta_option_info, choice_count, 48);
  OFFSET(orvanta_option_info, choices, 56);
  OFFSET(orvanta_option_info, alias, 64);
  OFFSET(orvanta_option_info, short_flag, 72);
  OFFSET(orvanta_option_info, value_name, 80);
  OFFSET(orvanta_option_info, controllable, 88);
  OFFSET(orvanta_option_info, summary, 96);
  OFFSET(orvanta_option_info, details, 104);
  OFFSET(orvanta_option_info, in_options, 112);
  SIZE(orvanta_option_info, 120);
}

enum { kWidth = 5, kHeight = 4, kStride = 16 }; /* 5 RGB pixels and a byte of padding a row */

/* Frame 1 of 3 of "Reveal from top" (22) in one row order: the top half of
   the picture over the old one. */
static int draw(int32_t row_order, unsigned char* out_pixels) {
  static unsigned char from_pixels[kStride * kHeight], to_pixels[kStride * kHeight];
  for (int row = 0; row < kHeight; ++row) {
    /* Row `row` of the picture, counted from its top, whichever the order in memory. */
    const int in_memory = row_order == ORVANTA_BOTTOM_UP ? kHeight - 1 - row : row;
    for (int byte = 0; byte < kStride; ++byte) {
      from_pixels[in_memory * kStride + byte] = (unsigned char)(10 + row);
      to_pixels[in_memory * kStride + byte] = (unsigned char)(200 + row);
    }
  }
  const orvanta_image from = {from_pixels, sizeof from_pixels, kWidth, kHeight, kStride, ORVANTA_RGB24, row_order};
  const orvanta_image to = {to_pixels, sizeof to_pixels, kWidth, kHeight, kStride, ORVANTA_RGB24, row_order};
  orvanta_image out = {out_pixels, kStride * kHeight, kWidth, kHeight, kStride, ORVANTA_RGB24, row_order};
  orvanta_options options;
  orvanta_options_init(&options);
  options.effect = 22;
  options.frames = 3;
  options.easing = ORVANTA_EASING_LINEAR;
  const orvanta_status status = orvanta_draw_frame(&from, &to, &options, 1, &out);
  if (status != ORVANTA_OK) fprintf(stderr, "orvanta_draw_frame: %s\n", orvanta_last_error());
  return status == ORVANTA_OK;
}

static void check_frames(void) {
  unsigned char top_down[kStride * kHeight], bottom_up[kStride * kHeight];
  if (!draw(ORVANTA_TOP_DOWN, top_down) || !draw(ORVANTA_BOTTOM_UP, bottom_up)) {
    ++failures;
    return;
  }
  int revealed = 0;
  for (int row = 0; row < kHeight; ++row) {
    const unsigned char* drawn = top_down + row * kStride;
    const unsigned char* reversed = bottom_up + (kHeight - 1 - row) * kStride;
    expect_true("the two row orders give different frames", memcmp(drawn, reversed, kWidth * 3) == 0);
    if (drawn[0] == 200 + row)
      ++revealed;
    else
      expect_true("a row is neither the old picture's nor the new one's", drawn[0] == 10 + row);
  }
  expect_true("frame 1 of 3 reveals some rows but not all", revealed > 0 && revealed < kHeight);
}

static void check_versions(void) {
  char from_numbers[64];
  snprintf(from_numbers, sizeof from_numbers, "%d.%d.%d", ORVANTA_VERSION_MAJOR, ORVANTA_VERSION_MINOR,
           ORVANTA_VERSION_PATCH);
  expect_true("ORVANTA_VERSION_STRING is not the project's version",
              strcmp(ORVANTA_VERSION_STRING, ORVANTA_PROJECT_VERSION) == 0);
  expect_true("the version macros disagree", strcmp(from_numbers, ORVANTA_VERSION_STRING) == 0);
  expect_true(
      "ORVANTA_VERSION_NUMBER disagrees with the macros",
      ORVANTA_VERSION_NUMBER == ORVANTA_VERSION_MAJOR * 10000 + ORVANTA_VERSION_MINOR * 100 + ORVANTA_VERSION_PATCH);
  expect_true("orvanta_version() is not the project's version",
              strcmp(orvanta_version(), ORVANTA_PROJECT_VERSION) == 0);
}

int main(void) {
  /* Without the flag's effect there is nothing to prove. */
  expect_true("enums are int-sized: not built with -fshort-enums", sizeof(orvanta_row_order) == 1);
  if (sizeof(void*) == 8 && sizeof(size_t) == 8) {
    check_layout();
  } else {
    fprintf(stderr, "the expected offsets are those of 64-bit Linux; this is not\n");
    ++failures;
  }
  check_frames();
  check_versions();
  if (failures == 0) printf("the C interface's layout holds under -fshort-enums\n");
  return failures == 0 ? 0 : 1;
}
