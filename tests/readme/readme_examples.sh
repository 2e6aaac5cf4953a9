#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the examples of README.md as they stand there, each in a folder with
# the files it names (clips, photos, a soundtrack, a wipe), with this
# build's programs, and checks each output as the text describes it:
# the renderer's pictures and videos, the slideshow, melt joining two clips
# with the orvanta and luma transitions, and shapewipe on a wipe. The
# GStreamer join and the Python example are run by their own suites
# (tests/integrations/gstreamer, python/tests); the set-up scripts, the
# library's code fragments and the commands with placeholders (PREFIX, N,
# WxH) are not run.
# Usage: readme_examples.sh <source dir> <orvanta-cli> <MLT module> <GStreamer plugin dir> <system MLT modules>
set -euo pipefail
source_dir=$1
cli=$2
mlt_module=$3
gst_plugins=$4
system_modules=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/modules"
ln -s "$cli" "$work/bin/orvanta-cli"
ln -s "$system_modules"/*.so "$work/modules/"
ln -sf "$mlt_module" "$work/modules/libmltorvanta.so"
export PATH="$work/bin:$PATH" MLT_REPOSITORY="$work/modules" GST_PLUGIN_PATH="$gst_plugins"
export GST_REGISTRY="$work/registry.bin"

fail() {
  echo "README example: $*" >&2
  exit 1
}

# The example whose first line starts with $1 (after its indentation), its
# continued lines joined; it must be there.
example() {
  awk -v start="$1" '
    !found { line = $0; sub(/^ +/, "", line); if (index(line, start) == 1) found = 1 }
    found { text = $0; sub(/^ +/, "", text); continued = sub(/\\$/, "", text); printf "%s ", text; if (!continued) exit }
  ' "$source_dir/README.md"
}

run_example() {  # folder, start of the example
  local command
  command=$(example "$2")
  [[ -n "$command" ]] || fail "no example starts with: $2"
  echo "== $command" >&2
  (cd "$1" && bash -o pipefail -c "$command" >/dev/null 2>"$work/stderr") || fail "failed: $command: $(cat "$work/stderr")"
}

# melt 7.12 now and then ends a run having written an incomplete file, or
# hangs, on a loaded machine, the same command succeeding the next time
# (tests/support/melt_run.h): a run whose video does not read back is given
# 60 seconds and tried again, twice at most.
run_melt_example() {  # folder, start of the example, the video it writes
  local attempt
  for attempt in 1 2 3; do
    rm -f "$1/$3"
    (cd "$1" && timeout 60 bash -c "$(example "$2")" >/dev/null 2>&1) || true
    if ffprobe -v error "$1/$3" >/dev/null 2>&1; then return 0; fi
    echo "melt wrote no whole $3 (attempt $attempt); trying again" >&2
  done
  run_example "$1" "$2"
}

probe() {  # file, entry: the video stream's entry
  ffprobe -v error -select_streams v:0 -count_frames -show_entries "stream=$2" -of csv=p=0 "$1"
}

seconds() { ffprobe -v error -show_entries format=duration -of csv=p=0 "$1"; }

has_sound() { [[ -n "$(ffprobe -v error -select_streams a -show_entries stream=codec_name -of csv=p=0 "$1")" ]]; }

# red, green or blue: the main colour of frame $2 of video $1.
colour_of_frame() {
  ffmpeg -v error -nostdin -i "$1" -vf "select=eq(n\,$2),scale=1:1" -frames:v 1 -f rawvideo -pix_fmt rgb24 - |
    od -An -tu1 | awk '{ if ($1 > 200 && $2 < 60 && $3 < 60) print "red"; else if ($2 > 100 && $1 < 60 && $3 < 60)
      print "green"; else if ($3 > 200 && $1 < 60 && $2 < 60) print "blue"; else print "mixed" }'
}

expect_colours() {  # video, frame:colour...
  local video=$1 pair frame colour seen
  shift
  for pair in "$@"; do
    frame=${pair%:*} colour=${pair#*:}
    seen=$(colour_of_frame "$video" "$frame")
    [[ "$seen" == "$colour" ]] || fail "$video: frame $frame is $seen, not $colour"
  done
}

# Clips of 4 s at 25 fps with sound: a red; b green for its first second,
# then blue, so that which of b's frames shows can be told.
inputs=$work/inputs
mkdir -p "$inputs/Photos"
ffmpeg -v error -nostdin -f lavfi -i color=red:s=160x90:r=25:d=4 -f lavfi -i sine=f=440:d=4 -c:v libx264 \
  -pix_fmt yuv420p -c:a aac -shortest "$inputs/a.mp4"
ffmpeg -v error -nostdin -f lavfi -i "color=green:s=160x90:r=25:d=1[g];color=blue:s=160x90:r=25:d=3[b];[g][b]concat=n=2:v=1" \
  -f lavfi -i sine=f=660:d=4 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$inputs/b.mp4"
ffmpeg -v error -nostdin -f lavfi -i sine=f=220:d=20 -c:a aac "$inputs/music.m4a"
cp "$source_dir/Photos/a.jpg" "$inputs/a.jpg"
cp "$source_dir/Photos/b.jpg" "$inputs/b.jpg"
cp "$source_dir/Photos/a.jpg" "$source_dir/Photos/b.jpg" "$inputs/Photos/"
fresh() {  # a folder of its own with the inputs
  mkdir "$work/$1"
  cp -r "$inputs/." "$work/$1/"
  echo "$work/$1"
}

# Export a transition: an animated WebP that loops, frames of 40 ms; an MP4
# through ffmpeg from the YUV4MPEG2 pipe; a contact sheet.
folder=$(fresh export)
run_example "$folder" "orvanta-cli render --effect 84 --from a.jpg --to b.jpg --size 1280x720 --speed 40"
info=$(webpmux -info "$folder/reveal.webp")
grep -q "Canvas size: 1280 x 720" <<<"$info" || fail "reveal.webp is not 1280 x 720: $info"
grep -q "Loop Count *: 0" <<<"$info" || fail "reveal.webp does not loop: $info"
# 26 frames of 40 ms, those equal to the one before merged into it.
total=$(awk '$1 ~ /^[0-9]+:$/ { sum += $7; if ($7 % 40 != 0) odd = 1 } END { print odd ? -1 : sum }' <<<"$info")
[[ "$total" == 1040 ]] || fail "reveal.webp does not show 26 frames of 40 ms: $info"
run_example "$folder" "orvanta-cli render --effect 119 --from a.jpg --to b.jpg --size 1920x1080 --out -"
[[ "$(probe "$folder/fade.mp4" codec_name,width,height,pix_fmt,nb_read_frames)" == "h264,1920,1080,yuv420p,26" ]] ||
  fail "fade.mp4: $(probe "$folder/fade.mp4" codec_name,width,height,pix_fmt,nb_read_frames)"
run_example "$folder" "orvanta-cli render --effect 152 --from a.jpg --to b.jpg --sheet 12"
[[ "$(identify -format %m "$folder/spiral.png")" == "PNG" ]] || fail "spiral.png is not a PNG"

# Make a video: A up to its length less the transition, the transition,
# the rest of B, their sound crossfaded; a slideshow of n x hold +
# (n - 1) x duration with its soundtrack.
folder=$(fresh video)
run_example "$folder" "orvanta-cli render --effect fade --from a.mp4 --to b.mp4 --duration 1 --out joined.mp4"
awk -v s="$(seconds "$folder/joined.mp4")" 'BEGIN { exit !(s > 6.9 && s < 7.1) }' ||
  fail "joined.mp4 lasts $(seconds "$folder/joined.mp4") s, not 7"
has_sound "$folder/joined.mp4" || fail "joined.mp4 has no sound"
expect_colours "$folder/joined.mp4" 0:red 74:red 100:blue
run_example "$folder" "orvanta-cli slideshow --out show.mp4 --size 1920x1080 --fps 30 --hold 3 --duration 1"
[[ "$(probe "$folder/show.mp4" width,height,r_frame_rate)" == "1920,1080,30/1" ]] ||
  fail "show.mp4: $(probe "$folder/show.mp4" width,height,r_frame_rate)"
awk -v s="$(seconds "$folder/show.mp4")" 'BEGIN { exit !(s > 6.9 && s < 7.1) }' ||
  fail "show.mp4 of two photos lasts $(seconds "$folder/show.mp4") s, not 2 x 3 + 1"
has_sound "$folder/show.mp4" || fail "show.mp4 has no soundtrack"

# melt: A alone until frame 74, the transition from 75 to 99 between A's
# last frames and B's first, then the rest of B (blue from B's second
# second on, 175 frames in all); the same with MLT's luma on our wipe.
folder=$(fresh melt)
run_melt_example "$folder" "melt a.mp4 out=99 -track -blank 74 b.mp4 -transition orvanta effect=84" joined.mp4
run_melt_example "$folder" "melt a.mp4 out=99 -track -blank 74 b.mp4 -transition orvanta:push-left" pushed.mp4
(cd "$folder" && orvanta-cli luma --effect 84 --size 160x90 --out 084-elliptic-reveal-out-from-centre.pgm)
run_melt_example "$folder" "melt a.mp4 out=99 -track -blank 74 b.mp4 -transition luma" wiped.mp4
for video in joined.mp4 pushed.mp4 wiped.mp4; do
  [[ "$(probe "$folder/$video" nb_read_frames)" == "175" ]] || fail "$video: $(probe "$folder/$video" nb_read_frames) frames, not 175"
  expect_colours "$folder/$video" 0:red 74:red 100:blue 174:blue
done
# The elliptic reveal shows B in the middle first: a quarter in, the middle
# is B's green while the picture as a whole is still mostly A's.
[[ "$(ffmpeg -v error -nostdin -i "$folder/joined.mp4" -vf "select=eq(n\,82),crop=8:8:76:41,scale=1:1" -frames:v 1 \
  -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | awk '{ print ($2 > 100 && $1 < 60) ? "green" : "other" }')" == green ]] ||
  fail "joined.mp4: B does not show in the middle a quarter into the transition"

# shapewipe half way: the new picture in the middle, the old one at the edges.
folder=$(fresh shapewipe)
convert -size 1920x1080 xc:blue "$folder/new.png"
convert -size 1920x1080 xc:red "$folder/old.png"
(cd "$folder" && orvanta-cli luma --effect 84 --size 1920x1080 --out 084-elliptic-reveal-out-from-centre.png)
run_example "$folder" "gst-launch-1.0 compositor name=mix ! videoconvert ! pngenc"
colours=$(convert "$folder/wiped.png" -format '%[pixel:p{960,540}] %[pixel:p{4,4}] %wx%h' info:)
[[ "$colours" == "srgb(0,0,255) srgb(255,0,0) 1920x1080" || "$colours" =~ ^srgba?\(0,0,25[0-5].*\)\ srgba?\(25[0-5],0,0.*\)\ 1920x1080$ ]] ||
  fail "wiped.png: middle, corner and size are $colours"
echo "README examples: all ran and gave what the text says" >&2
