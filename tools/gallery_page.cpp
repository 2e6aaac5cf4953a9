// SPDX-License-Identifier: MIT
#include "tools/gallery_page.h"

#include <array>
#include <cctype>

#include "engine/effect_slugs.h"

namespace orvanta::cli {
namespace {

// Builds the gallery's HTML page as one string, from cards whose previews are already rendered.
// GalleryPage puts the style in the head, then a section of figures per effect family, one shared
// viewer and the script. Names and addresses go through EscapeHtml, while kStyle and kScript are
// inserted as they stand. The page and the script meet through element ids, the `hidden` class and
// the figures' data attributes, so a name changed on one side has to change on the other.
std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      // One pass over the input, so the ampersand of an entity just written is not escaped again:
      // `a<b` gives `a&lt;b`, not `a&amp;lt;b`.
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      // Lets a value stand inside a double-quoted attribute. The apostrophe passes unchanged, so
      // escaped text must not be put in a single-quoted one.
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// `.hidden` needs its `!important`: `#viewer` sets `display: flex` by id, which outranks a class,
// and the viewer would otherwise stay open over the page. `--preview-width` is not defined here
// but by GalleryPage, just ahead of this text.
constexpr const char* kStyle = R"(
body { font: 14px system-ui, sans-serif; margin: 0; background: #f4f4f2; color: #222; }
header { position: sticky; top: 0; background: #fff; padding: 12px 20px; box-shadow: 0 1px 4px #0002; z-index: 1;
         display: flex; gap: 16px; align-items: center; }
header h1 { font-size: 18px; margin: 0; }
#search { font-size: 15px; padding: 6px 10px; width: 320px; }
#count { color: #666; }
section { padding: 4px 20px 12px; }
section h2 { font-size: 15px; margin: 16px 0 8px; }
.grid { display: flex; flex-wrap: wrap; gap: 12px; }
figure { margin: 0; background: #fff; border-radius: 6px; padding: 6px; box-shadow: 0 1px 3px #0002; cursor: pointer; }
figure img { display: block; background: #000; }
figcaption { font-size: 12px; margin-top: 4px; max-width: var(--preview-width); }
.bits { color: #777; }
.hidden { display: none !important; }
#viewer { position: fixed; inset: 0; background: #000c; display: flex; align-items: center; justify-content: center;
          flex-direction: column; z-index: 2; color: #fff; }
#viewer img { max-width: 90vw; max-height: 80vh; width: auto; height: auto; background: #000; }
#viewer p { font-size: 16px; line-height: 1.5; text-align: center; margin: 12px 0 0; }
#viewer .bits { color: #bbb; font-size: 14px; }
#viewer a, header a { color: inherit; }
#play-own, #smooth-edges { font-size: 14px; margin-top: 8px; }
)";

// A query matches a number exactly but a name by any part of it: `7` finds effect 7 and not 17,
// unless the name of 17 contains a 7. A click anywhere in the viewer closes it, which is why the
// switch stops its clicks from reaching it. The closing `filter()` fills in the count on load. The
// text must contain neither `</script>`, which would end the element early, nor a parenthesis
// followed by a double quote, which would end the raw string.
constexpr const char* kScript = R"(
const search = document.getElementById('search');
const count = document.getElementById('count');
const cards = [...document.querySelectorAll('figure')];
function filter() {
  const query = search.value.trim().toLowerCase();
  let shown = 0;
  for (const card of cards) {
    const match = query === '' || card.dataset.number === query || card.dataset.name.includes(query);
    card.classList.toggle('hidden', !match);
    if (match) shown++;
  }
  for (const section of document.querySelectorAll('section')) {
    section.classList.toggle('hidden', !section.querySelector('figure:not(.hidden)'));
  }
  count.textContent = shown + ' of ' + cards.length + ' effects';
}
search.addEventListener('input', filter);
const viewer = document.getElementById('viewer');
const large = viewer.querySelector('img');
const caption = viewer.querySelector('p');
const playOwn = document.getElementById('play-own');
const smoothEdges = document.getElementById('smooth-edges');
const smoothBox = smoothEdges.querySelector('input');
let opened = null;
function showLarge() {
  const source = smoothBox.checked && opened.dataset.smooth ? opened.dataset.smooth : opened.dataset.large;
  // A fresh address restarts the animation from its first frame.
  large.src = source + '?play=' + Date.now();
}
// The switch keeps the viewer open and stays as set from effect to effect.
smoothEdges.addEventListener('click', event => event.stopPropagation());
smoothBox.addEventListener('change', showLarge);
for (const card of cards) {
  card.addEventListener('click', () => {
    opened = card;
    smoothEdges.classList.toggle('hidden', !card.dataset.smooth);
    showLarge();
    // The card's own caption: number and name, then family and bits below.
    caption.replaceChildren(...card.querySelector('figcaption').cloneNode(true).childNodes);
    if (playOwn) playOwn.href = playOwn.dataset.page + '#effect=' + card.dataset.slug;
    viewer.classList.remove('hidden');
  });
}
viewer.addEventListener('click', () => viewer.classList.add('hidden'));
document.addEventListener('keydown', event => { if (event.key === 'Escape') viewer.classList.add('hidden'); });
filter();
)";

}  // namespace

// Only builds text and opens no file: the addresses in `cards` and `playground` are written as
// given, so relative ones resolve against the folder the page is put in. An empty `playground`
// leaves out both links to it.
std::string GalleryPage(const std::vector<GalleryCard>& cards, std::pair<int32_t, int32_t> preview_size,
                        std::pair<int32_t, int32_t> large_size, std::string_view playground) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Orvanta: the transitions</title>\n<style>:root { --preview-width: " +
      std::to_string(preview_size.first) + "px; }" + kStyle + "</style>\n</head>\n<body>\n" +
      "<header><h1>Orvanta transitions</h1>"
      "<input id=\"search\" type=\"search\" placeholder=\"Filter by name or number\" autofocus>"
      "<span id=\"count\"></span>" +
      (playground.empty()
           ? std::string()
           : "<a id=\"playground\" href=\"" + EscapeHtml(playground) + "\">Try them on your own photos</a>") +
      "</header>\n";
  // Sets the order of the sections. A card whose family is not listed here would appear nowhere on
  // the page.
  constexpr std::array kFamilies = {
      EffectFamily::StretchSlideReveal, EffectFamily::BandsShreds,    EffectFamily::CurvesSweeps, EffectFamily::Shapes,
      EffectFamily::PivotsPushes,       EffectFamily::RectangleLists, EffectFamily::PixelEffects};
  for (const EffectFamily family : kFamilies) {
    // A family without cards still gets its heading here; the script's filter hides the section on
    // load, as it finds no visible figure in it.
    page += "<section>\n<h2>" + EscapeHtml(FamilyName(family)) + "</h2>\n<div class=\"grid\">\n";
    for (const GalleryCard& card : cards) {
      if (card.effect.family != family) continue;
      std::string lower_name(card.effect.name);
      // The script lowercases the query and compares it with this name as it stands, so a capital
      // left here could never match. The cast keeps bytes above 127 from reaching `tolower` as
      // negative values, for which it is undefined.
      for (char& c : lower_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // `data-smooth` is left out, not written empty, for a card without a smooth preview; the
      // script then hides the switch and shows `data-large` even if the box is still ticked from
      // an earlier effect.
      page += "<figure data-number=\"" + std::to_string(card.effect.number) + "\" data-slug=\"" +
              EscapeHtml(EffectSlug(card.effect.number)) + "\" data-name=\"" + EscapeHtml(lower_name) +
              "\" data-large=\"" + EscapeHtml(card.large) + "\"" +
              (card.smooth.empty() ? std::string() : " data-smooth=\"" + EscapeHtml(card.smooth) + "\"") +
              "><img src=\"" + EscapeHtml(card.preview) + "\" width=\"" + std::to_string(preview_size.first) +
              "\" height=\"" + std::to_string(preview_size.second) + "\" alt=\"" + EscapeHtml(card.effect.name) +
              "\"><figcaption><b>" + std::to_string(card.effect.number) + "</b> " + EscapeHtml(card.effect.name) +
              "<br><span class=\"bits\">" + EscapeHtml(FamilyName(card.effect.family)) + " · " +
              std::to_string(static_cast<int>(card.effect.format)) + "-bit</span></figcaption></figure>\n";
    }
    page += "</div>\n</section>\n";
  }
  // The image has no `src` and the link no `href` until a card is clicked, so no large preview is
  // loaded before it is wanted. The script comes after the viewer because it looks up these
  // elements as soon as it runs.
  page += "<div id=\"viewer\" class=\"hidden\"><img alt=\"\" width=\"" + std::to_string(large_size.first) +
          "\" height=\"" + std::to_string(large_size.second) + "\"><p></p>" +
          "<label id=\"smooth-edges\" class=\"hidden\"><input type=\"checkbox\"> Smooth edges</label>" +
          (playground.empty()
               ? std::string()
               : "<a id=\"play-own\" data-page=\"" + EscapeHtml(playground) + "\">Play it on your own photos</a>") +
          "</div>\n<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace orvanta::cli
