#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the gallery at a small size, with SIGCHLD ignored, and opens it in
# headless Chromium: every preview must decode, the search box must filter,
# the viewer must load its large preview only when opened and caption it on
# two lines, its switch must show the smooth-edged preview of a luma effect,
# and two screenshots are kept beside the test as artefacts
# (gallery.png, viewer.png).
set -euo pipefail
cli=$1
artefacts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Cards of 48 x 16 keep the viewer's previews (480 x 160, 13 frames each)
# cheap to render. Started with SIGCHLD ignored, as a careless parent may
# start it: the kernel would reap the renderers, and a gallery that did not
# put SIGCHLD back to its default would find nothing to wait for and never
# finish.
timeout 300 perl -e '$SIG{CHLD} = "IGNORE"; exec @ARGV or die' \
  "$cli" gallery --out "$work/gallery" --size 48x16 2>"$work/gallery.log" ||
  { echo "the gallery failed or did not finish with SIGCHLD ignored"; cat "$work/gallery.log"; exit 1; }
built=$("$cli" list --json | grep -c '"number": ')
previews=$(find "$work/gallery/previews" -name '[0-9][0-9][0-9].webp' | wc -l)
large=$(find "$work/gallery/previews" -name '[0-9][0-9][0-9]-large.webp' | wc -l)
[ "$previews $large" = "$built $built" ] || { echo "expected $built previews of each size, found $previews and $large"; exit 1; }
# The viewer's previews with smooth edges, one for each luma effect.
lumas=$("$cli" list --json | grep -c '"luma": true')
smooth=$(find "$work/gallery/previews" -name '[0-9][0-9][0-9]-large-smooth.webp' | wc -l)
[ "$smooth" = "$lumas" ] || { echo "expected $lumas previews with smooth edges, found $smooth"; exit 1; }
leftovers=$(find "$work/gallery" -type f ! -name '*.webp' ! -name index.html ! -path "$work/gallery/playground/*" | wc -l)
[ "$leftovers" -eq 0 ] || { echo "the gallery holds $leftovers files besides its previews, page and playground"; exit 1; }
# A build with the web package puts the playground beside the program's
# build folder; the gallery then carries it and links to it.
playground=0
if [ -f "$(dirname "$cli")/../web/playground/index.html" ]; then
  playground=1
  [ -f "$work/gallery/playground/index.html" ] && [ -f "$work/gallery/playground/worker.js" ] ||
    { echo "the gallery does not carry the playground"; exit 1; }
fi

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
  const largeLoads = () => frame.contentWindow.performance.getEntriesByType('resource')
      .filter(entry => entry.name.includes('-large.webp')).length;
  const loadedBefore = largeLoads();
  const large = page.querySelector('#viewer img');
  const loaded = new Promise(done => { large.onload = large.onerror = done; });
  page.querySelector('figure[data-number="94"]').click();
  await loaded;
  const caption = page.querySelector('#viewer p').innerText.split('\n').join('|');
  const largeWidth = large.naturalWidth;
  const playOwn = page.getElementById('play-own');
  const links = page.querySelectorAll('a[href="playground/index.html"]').length +
      (playOwn && playOwn.getAttribute('href') === 'playground/index.html#effect=' + page.querySelector('figure[data-number="94"]').dataset.slug ? 1 : 0);
  // Effect 94 is a luma effect: the switch shows, and turned on it plays
  // the smooth preview and keeps the viewer open; Fade has no switch.
  const smoothEdges = page.getElementById('smooth-edges');
  const switchShown = !smoothEdges.classList.contains('hidden');
  const smoothLoaded = new Promise(done => { large.onload = large.onerror = done; });
  smoothEdges.querySelector('input').click();
  await smoothLoaded;
  const smoothPlays = large.src.includes('094-large-smooth.webp') && large.naturalWidth === 480 &&
      !page.getElementById('viewer').classList.contains('hidden');
  page.getElementById('viewer').click();
  page.querySelector('figure[data-number="119"]').click();
  const fadeSwitch = !smoothEdges.classList.contains('hidden');
  const smoothSwitch = `${+switchShown}${+smoothPlays}${+fadeSwitch}`;
  document.getElementById('result').textContent =
      `cards=${images.length} decoded=${decoded} pivot=${byName} number119=${byNumber} all=${visible()} ` +
      `large_before=${loadedBefore} large_width=${largeWidth} caption=${caption} playground_links=${links} ` +
      `smooth_switch=${smoothSwitch}`;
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
# Effect 94 as the catalogue gives it: number and name, then family and bits.
entry=$("$cli" list --json | grep '"number": 94,')
text() { sed -E "s/.*\"$1\": \"([^\"]*)\".*/\1/" <<<"$entry"; }
bits=$(sed -E 's/.*"bits_per_pixel": ([0-9]+).*/\1/' <<<"$entry")
caption="94 $(text name)|$(text family) · $bits-bit"
expected="cards=$built decoded=$built pivot=$pivots number119=1 all=$built"
# The card is 48 pixels wide; the viewer's preview three times that, but at
# least 480, and in the card's proportions.
expected+=" large_before=0 large_width=480 caption=$caption playground_links=$((2 * playground)) smooth_switch=110"
[ "$result" = "$expected" ] || { echo "expected: $expected"; tail -20 "$work/chromium.log"; exit 1; }

mkdir -p "$artefacts"
"${browser[@]}" --window-size=1280,900 --screenshot="$artefacts/gallery.png" "file://$work/gallery/index.html" \
  2>>"$work/chromium.log"
[ -s "$artefacts/gallery.png" ] || { echo "no screenshot"; exit 1; }

# The viewer opened on effect 94, as a person sees it.
cat >"$work/gallery/viewer.html" <<'HTML'
<!DOCTYPE html><html><body style="margin:0">
<iframe id="frame" src="index.html" style="position:fixed; inset:0; border:0; width:100%; height:100%"></iframe>
<script>
const frame = document.getElementById('frame');
frame.onload = () => frame.contentDocument.querySelector('figure[data-number="94"]').click();
</script></body></html>
HTML
"${browser[@]}" --allow-file-access-from-files --virtual-time-budget=5000 --window-size=1280,900 \
  --screenshot="$artefacts/viewer.png" "file://$work/gallery/viewer.html" 2>>"$work/chromium.log"
[ -s "$artefacts/viewer.png" ] || { echo "no screenshot of the viewer"; exit 1; }
