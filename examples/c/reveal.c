/* SPDX-License-Identifier: MIT */
/* Runs one effect between two generated pictures with the C interface, on
   the library's worker, and checks that the run ends on the incoming
   picture. Usage: reveal_c [EFFECT] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <orvanta/orvanta.h>

enum { kWidth = 33, kHeight = 21, kStride = 100 }; /* 33 BGR pixels and 1 byte of padding */

/* Called on the library's worker, so the count is raised there without a lock; main reads it only
   after the wait. */
static void on_frame(const orvanta_frame* frame, void* user_data) {
  int* frames = (int*)user_data;
  ++*frames;
  /* This only prints a message: the exit code depends on the frame count and the last picture. */
  if (frame->index == 0 && frame->part_width != 0) fprintf(stderr, "reveal_c: the first frame shows something\n");
}

int main(int argc, char** argv) {
  static unsigned char shown[kStride * kHeight], incoming[kStride * kHeight];
  for (int i = 0; i < kStride * kHeight; ++i) {
    /* The two patterns differ at every byte: i * 5 - (i * 3 + 1) is odd, so never a multiple of
       256. A row left undrawn therefore cannot pass the final comparison. */
    shown[i] = (unsigned char)(i * 5);
    incoming[i] = (unsigned char)(i * 3 + 1);
  }
  orvanta_image display = {shown, sizeof shown, kWidth, kHeight, kStride, ORVANTA_BGR24, ORVANTA_BOTTOM_UP};
  orvanta_image picture = {incoming, sizeof incoming, kWidth, kHeight, kStride, ORVANTA_BGR24, ORVANTA_BOTTOM_UP};
  orvanta_options options;
  orvanta_options_init(&options);
  /* Text that is not a number gives 0, outside the effect numbers, which start at 1. */
  options.effect = argc > 1 ? atoi(argv[1]) : 169;
  options.step = 3;

  orvanta_transition* run = NULL;
  if (orvanta_transition_create(&display, &picture, &options, &run) != ORVANTA_OK) {
    fprintf(stderr, "reveal_c: %s\n", orvanta_last_error());
    return 1;
  }
  int frames = 0;
  orvanta_status status = orvanta_transition_start(run, on_frame, &frames);
  /* Skipped when the start failed, so that status keeps the first error. */
  if (status == ORVANTA_OK) status = orvanta_transition_wait(run);
  /* Read before the destroy below, after which run must not be used. */
  const int expected = orvanta_transition_frame_count(run);
  orvanta_transition_destroy(run);
  if (status != ORVANTA_OK || frames != expected) {
    fprintf(stderr, "reveal_c: %s after %d of %d frames: %s\n", orvanta_status_name(status), frames, expected,
            orvanta_last_error());
    return 1;
  }
  for (int y = 0; y < kHeight; ++y) {
    /* Compares 99 of each row's 100 bytes, leaving out the padding. Rows are stored bottom-up, so
       row 0 is the lowest. */
    if (memcmp(shown + y * kStride, incoming + y * kStride, kWidth * 3) != 0) {
      fprintf(stderr, "reveal_c: row %d of the last frame is not the picture\n", y);
      return 1;
    }
  }
  orvanta_effect_info info;
  orvanta_effect_describe(options.effect, &info);
  printf("effect %d \"%s\" (%s, %d bits): %d frames, ends on the picture\n", info.number, info.name, info.family,
         info.bits_per_pixel, frames);
  return 0;
}
