#!/usr/bin/env bash
# Starts the real program on a virtual X screen from the folder with the
# bundled photographs, clicks Next with a real pointer event and checks from
# screenshots that the window keeps its fixed size and that the main picture
# ends up showing the first photograph.
# Usage: xvfb_next.sh <program> <folder with Photos/>
set -euo pipefail
program=$1
photos_root=$2

if [[ -z "${XVFB_NEXT_INNER:-}" ]]; then
  export XVFB_NEXT_INNER=1
  unset QT_QPA_PLATFORM
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'kill "$bench" 2>/dev/null || true; wait "$bench" 2>/dev/null || true; rm -rf "$work"' EXIT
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

# The Next button spans (90, 15) to (155, 40) in the client area.
xdotool mousemove --sync $((left + 122)) $((top + 27)) click 1

# The main picture's client area starts 5 pixels inside its place at
# (170, 15) and measures 420 x 275, the photographs' size.
convert "Photos/a.jpg" "$work/expected.png"
differing=""
for _ in $(seq 1 50); do
  sleep 0.2
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "420x275+$((left + 175))+$((top + 20))" +repage "$work/picture.png"
  differing=$(compare -metric AE -fuzz 2% "$work/expected.png" "$work/picture.png" null: 2>&1 || true)
  if [[ "$differing" == "0" ]]; then break; fi
done
if [[ "$differing" != "0" ]]; then
  echo "the main picture differs from Photos/a.jpg in $differing pixels" >&2
  exit 1
fi

read -r left top width height < <(geometry)
if [[ "$width $height" != "616 366" ]]; then
  echo "window measures ${width}x${height} after the run, expected 616x366" >&2
  exit 1
fi
echo "main picture shows Photos/a.jpg; window 616x366 at ($left, $top)"
