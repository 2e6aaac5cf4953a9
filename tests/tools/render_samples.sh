#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the same few runs into a folder, one YUV4MPEG2 file each, with the
# renderer run as the words after the folder say: its path alone, or behind
# `env ORVANTA_SIMD=...` or an emulator. Two folders rendered so from one
# source tree must be equal byte for byte.
#   render_samples.sh SOURCE_DIR OUT_FOLDER RENDERER...
#
# Between them the effects take every kernel that has vector paths: Fade's
# blend, a pivot's walks, a squeeze's shuffles and rows redrawn in place,
# Dissolve's generator, Random Bars Vertical's selection and a roll's
# shading, and the wipes' soft, inverted and smooth mixes; every run also
# fits two photos and converts its frames to YUV.
# An odd size leaves every vector loop a remainder.
set -euo pipefail
source_dir=$1 out=$2
shift 2
mkdir -p "$out"
for effect in 119 123 131 169 171 14; do
  "$@" render --effect "$effect" --from "$source_dir/Photos/a.jpg" --to "$source_dir/Photos/b.jpg" \
    --size 317x181 --step 10 --out "$out/effect-$effect.y4m"
done
for wipe in "84 --softness 0.3 --invert" "110 --softness 0.5 --smooth"; do
  read -r effect options <<<"$wipe"
  # shellcheck disable=SC2086 # the options are words
  "$@" render --effect "$effect" $options --from "$source_dir/Photos/a.jpg" --to "$source_dir/Photos/b.jpg" \
    --size 317x181 --step 10 --out "$out/wipe-$effect.y4m"
done
