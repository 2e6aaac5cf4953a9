#!/usr/bin/env bash
# Renders the gallery at a small size and opens it in headless Chromium:
# every preview must decode, the search box must filter, and a screenshot is
# kept beside the test as an artefact (gallery.png).
set -euo pipefail
cli=$1
artefacts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cli" gallery --out "$work/gallery" --size 48x32 2>"$work/gallery.log"
built=$("$cli" list --json | grep -c '"available": true')
previews=$(find "$work/gallery/previews" -name '*.webp' | wc -l)
[ "$previews" -eq "$built" ] || { echo "expected $built previews, found $previews"; exit 1; }

# The check page reads the gallery through a frame, which file:// allows
# only with the flag below; the gallery itself needs no such flag.
cat >"$work/gallery/check.html" <<'HTML'
<!DOCTYPE html><html><body><pre id="result">pending</pre>
<iframe id="frame" src="index.html" width="1200" height="800"></iframe>
<script>
const frame = document.getElementById('frame');
frame.onload = async () => {
  const page = frame.contentDocument;
  const images = [...page.querySelectorAll('figure img')];
  await Promise.all(images.map(image => image.complete ? null : new Promise(done => {
    image.onload = image.onerror = done;
  })));
  const decoded = images.filter(image => image.naturalWidth > 0).length;
  const search = page.getElementById('search');
  const visible = () => [...page.querySelectorAll('figure')].filter(card => !card.classList.contains('hidden')).length;
  search.value = 'pivot'; search.dispatchEvent(new Event('input'));
  const byName = visible();
  search.value = '119'; search.dispatchEvent(new Event('input'));
  const byNumber = visible();
  search.value = ''; search.dispatchEvent(new Event('input'));
  document.getElementById('result').textContent =
      `cards=${images.length} decoded=${decoded} pivot=${byName} number119=${byNumber} all=${visible()}`;
};
</script></body></html>
HTML

browser=(chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
         --disable-component-update --disable-sync --user-data-dir="$work/profile")
# Chromium refuses to start as root without this; ordinary users keep the sandbox.
[ "$(id -u)" -eq 0 ] && browser+=(--no-sandbox)

result=$("${browser[@]}" --allow-file-access-from-files --virtual-time-budget=20000 --dump-dom \
         "file://$work/gallery/check.html" 2>"$work/chromium.log" | grep -o 'cards=[0-9][^<]*' | head -n 1 || true)
echo "$result"
pivots=$("$cli" list | grep -c -i 'pivot' || true)
expected="cards=$built decoded=$built pivot=$pivots number119=1 all=$built"
[ "$result" = "$expected" ] || { echo "expected: $expected"; tail -20 "$work/chromium.log"; exit 1; }

mkdir -p "$artefacts"
"${browser[@]}" --window-size=1280,900 --screenshot="$artefacts/gallery.png" "file://$work/gallery/index.html" \
  2>>"$work/chromium.log"
[ -s "$artefacts/gallery.png" ] || { echo "no screenshot"; exit 1; }
