#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The renderer's files are the same on every vector tier (ORVANTA_SIMD); a
# tier the processor lacks runs as the highest below it.
#   vector_tiers_test.sh ORVANTA_CLI SOURCE_DIR WORK_FOLDER
set -euo pipefail
cli=$1 source_dir=$2 work=$3
render="$source_dir/tests/tools/render_samples.sh"
rm -rf "$work"
for tier in portable sse avx2; do
  "$render" "$source_dir" "$work/$tier" env ORVANTA_SIMD="$tier" "$cli"
done
diff -r "$work/portable" "$work/sse"
diff -r "$work/portable" "$work/avx2"
echo "the same $(ls "$work/portable" | wc -l) renders on every tier"
