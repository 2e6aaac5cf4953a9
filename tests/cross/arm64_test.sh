#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The library and the renderer built for 64-bit Arm with Debian's cross
# compiler and run under qemu-user: the frame checksums pass there, so do
# the library's frames in every caller's pixel layout, and the renderer's
# files are byte for byte those of this machine's renderer. Only what the
# check runs is built, into BUILD_DIR, which later runs reuse.
#   arm64_test.sh SOURCE_DIR BUILD_DIR NATIVE_ORVANTA_CLI JOBS WERROR(ON|OFF)
set -euo pipefail
source_dir=$1 build_dir=$2 native_cli=$3 jobs=$4 werror=$5
for program in aarch64-linux-gnu-g++ qemu-aarch64; do
  if ! command -v "$program" >/dev/null; then
    echo "$program is missing: scripts/setup installs it" >&2
    exit 1
  fi
done

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja --toolchain "$source_dir/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANTA_WERROR="$werror" \
    -DORVANTA_BUILD_APP=OFF -DORVANTA_BUILD_BENCH=OFF -DORVANTA_BUILD_INTEGRATIONS=OFF >/dev/null
fi
cmake --build "$build_dir" -j "$jobs" --target orvanta-cli test_frame_checksums test_frames_match_renderer

qemu-aarch64 "$build_dir/tests/engine/test_frame_checksums"
qemu-aarch64 "$build_dir/tests/api/test_frames_match_renderer"

render="$source_dir/tests/tools/render_samples.sh"
renders="$build_dir/renders"
rm -rf "$renders"
"$render" "$source_dir" "$renders/native" "$native_cli"
"$render" "$source_dir" "$renders/arm64" qemu-aarch64 "$build_dir/tools/orvanta-cli"
diff -r "$renders/native" "$renders/arm64"
echo "arm64: the frame checksums and the layouts pass, and the $(ls "$renders/native" | wc -l) renders are the same"
