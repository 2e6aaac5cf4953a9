#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The renderer's files are the same on every vector tier (ORVANTA_SIMD); a
# tier the processor lacks runs as the highest below it.
#   vector_tiers_test.sh ORVANTA_CLI SOURCE_DIR WORK_FOLDER
set -euo pipefail
cli=$1 source_dir=$2 work=$3
render="$source_dir/tests/tools/render_samples.sh"
rm -rf "$work"
"$render" "$source_dir" "$work/best" "$cli"
for tier in portable sse avx2; do
  "$render" "$source_dir" "$work/$tier" env ORVANTA_SIMD="$tier" "$cli"
  diff -r "$work/best" "$work/$tier"
done
echo "the same $(ls "$work/best" | wc -l) renders on every tier"
