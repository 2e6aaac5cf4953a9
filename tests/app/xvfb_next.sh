#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real program on a virtual X screen from the folder with the
# bundled photographs, clicks Next with a real pointer event and checks from
# screenshots that the window keeps its fixed size and that the main picture
# ends up showing the first photograph; opens the colour list with a click
# and checks that it drops down a few rows below its field; moves the focus
# with the Tab key and checks that each stop shows it; presses the focused
# Next and Back buttons with Return and Space; then starts the
# program again with "/ih" in literal quotes and checks that the information
# box comes, wide enough for its title. Screenshots of the open list and of
# the box are kept in the artefacts folder.
# Usage: xvfb_next.sh <program> <folder with Photos/> <artefacts folder>
set -euo pipefail
program=$1
photos_root=$2
artefacts=$3

if [[ -z "${XVFB_NEXT_INNER:-}" ]]; then
  export XVFB_NEXT_INNER=1
  unset QT_QPA_PLATFORM
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
info=""
trap 'kill $bench $info 2>/dev/null || true; wait $bench $info 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$photos_root"
"$program" &
bench=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orvanta \(beta version\)$' | head -n 1)
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$X $Y $WIDTH $HEIGHT"
}
read -r left top width height < <(geometry)
if [[ "$width $height" != "616 366" ]]; then
  echo "window measures ${width}x${height}, expected 616x366" >&2
  exit 1
fi

# The main picture's client area starts 5 pixels inside its place at
# (170, 15) and measures 420 x 275, the photographs' size. Waits until it
# shows the photograph named, after the run that reveals it.
shows_photo() {
  convert "Photos/$1" "$work/expected.png"
  local differing=""
  for _ in $(seq 1 50); do
    sleep 0.2
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "420x275+$((left + 175))+$((top + 20))" +repage "$work/picture.png"
    differing=$(compare -metric AE -fuzz 2% "$work/expected.png" "$work/picture.png" null: 2>&1 || true)
    if [[ "$differing" == "0" ]]; then return 0; fi
  done
  echo "the main picture differs from Photos/$1 in $differing pixels" >&2
  exit 1
}

# The Next button spans (90, 15) to (155, 40) in the client area.
xdotool mousemove --sync $((left + 122)) $((top + 27)) click 1
shows_photo a.jpg
read -r left top width height < <(geometry)
if [[ "$width $height" != "616 366" ]]; then
  echo "window measures ${width}x${height} after the run, expected 616x366" >&2
  exit 1
fi
echo "main picture shows Photos/a.jpg; window 616x366 at ($left, $top)"

# The colour list's field spans (15, 175) to (155, 199) in the client area.
# What the click changes on the screen outside the field is the open list.
field_top=$((top + 175))
field_bottom=$((top + 198))
# The pointer first rests on the field, so that no hover changes elsewhere.
xdotool mousemove --sync $((left + 85)) $((top + 187))
sleep 0.3
import -window root "$work/closed.png"
xdotool click 1
changed_box() {  # W H X Y (in the crop) of what changed inside the crop WxH+X+Y given; nothing if nothing
  compare -metric AE "$work/closed.png" "$work/open.png" -compose src -highlight-color white -lowlight-color black \
    "$work/diff.png" 2>/dev/null || true
  convert "$work/diff.png" -crop "$1" +repage -threshold 50% -format '%@' info: |
    sed -nE 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/p' | grep -v '^0 0 ' || true
}
popup=""
for _ in $(seq 1 50); do
  sleep 0.1
  import -window root "$work/open.png"
  popup=$(changed_box "1024x$((768 - field_bottom - 1))+0+$((field_bottom + 1))")
  [[ -n "$popup" ]] && break
done
[[ -n "$popup" ]] || { echo "no list opened below the colour field" >&2; exit 1; }
read -r popup_width popup_height popup_x popup_y <<<"$popup"
popup_y=$((popup_y + field_bottom + 1))
mkdir -p "$artefacts"
cp "$work/open.png" "$artefacts/colour-list.png"
above=$(changed_box "1024x${field_top}+0+0")
if [[ -n "$above" ]]; then
  echo "the open list covers the window above its field: ${above}" >&2
  exit 1
fi
# Just below the field (its frame may share the field's last line), inside
# the screen, at least as wide as the field and not much wider than its
# longest name needs, at most about ten rows of 20.
if (( popup_y > field_bottom + 2 || popup_y + popup_height > 768 || popup_height > 10 * 20 + 10 ||
      popup_x < left + 15 - 2 || popup_width < 140 || popup_width > 220 )); then
  echo "the open list lies at ${popup_width}x${popup_height}+${popup_x}+${popup_y}, field ${left}+15,${field_top}-${field_bottom}" >&2
  exit 1
fi
xdotool key Escape
echo "colour list opens below its field: ${popup_width}x${popup_height}+${popup_x}+${popup_y}"

# The click left the focus on the colour list; the Tab key moves it over the
# other stops and back, and each shows it: the screen changes inside the
# stop the focus reaches.
stops=("EventLabel 15 232 98 15" "NameLabel 170 305 430 19" "PreviewPicture 15 250 140 92"
       "ProgressBar 170 325 430 19" "MainPicture 170 15 430 285" "ColorBox 15 175 140 24")
sleep 0.3
import -window root "$work/before.png"
for stop in "${stops[@]}"; do
  read -r name x y w h <<<"$stop"
  xdotool key Tab
  changed=0
  for _ in $(seq 1 20); do
    sleep 0.1
    import -window root "$work/after.png"
    changed=$(compare -metric AE "$work/before.png" "$work/after.png" -crop "${w}x${h}+$((left + x))+$((top + y))" \
      null: 2>&1 || true)
    [[ "$changed" != "0" ]] && break
  done
  if [[ "$changed" == "0" ]]; then
    echo "the focus on $name does not show" >&2
    exit 1
  fi
  mv "$work/after.png" "$work/before.png"
done
echo "the focus shows on each of the ${#stops[@]} Tab stops"

# A click focuses a button; then Return and Space press it again, each a
# Next or a Back with its photograph.
xdotool mousemove --sync $((left + 122)) $((top + 27)) click 1
shows_photo b.jpg
xdotool key Return
shows_photo c.jpg
xdotool key space
shows_photo d.jpg
# The Back button spans (15, 15) to (80, 40).
xdotool mousemove --sync $((left + 47)) $((top + 27)) click 1
shows_photo c.jpg
xdotool key Return
shows_photo b.jpg
xdotool key space
shows_photo a.jpg
echo "Return and Space press the focused Next and Back buttons"

# "/ih" with its quotes reaching the program. A window manager draws the
# title in a bold face of about 15 pixels between the window's icon and its
# buttons, 24 pixels or more each.
"$program" '"/ih"' &
info=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vexa Info$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$box")"
import -window "$box" "$artefacts/information-box.png"
title_width=$(convert -font DejaVu-Sans-Bold -pointsize 15 label:'Vexa Info' -format '%w' info:)
if (( WIDTH < title_width + 4 * 24 )); then
  echo "the information box is $WIDTH pixels wide; its title needs $((title_width + 4 * 24))" >&2
  exit 1
fi
xdotool windowfocus --sync "$box" key Return
status=0
timeout 10 tail --pid="$info" -f /dev/null || status=$?
wait "$info" || status=$?
info=""
[[ "$status" -eq 0 ]] || { echo "the information box path ended with $status" >&2; exit 1; }
echo "information box ${WIDTH}x${HEIGHT}, title ${title_width} pixels wide"
