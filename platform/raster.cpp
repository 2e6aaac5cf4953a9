#include "platform/raster.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include <pixman.h>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

#include "platform/row_split.h"

// Every operation here clips first and then loops: the destination block is
// cut down to the bitmap, to the source pixels that exist and to the clip,
// and only then are rows walked with precomputed addresses.
//
// StretchBlt's pixel mapping (nearest neighbour, centre sampling). Along
// each axis, with the destination block of |w| lines and the source block
// of |sw| lines, destination offset i in [0, |w|) reads source offset
//
//     m(i) = floor(((2i + 1) * |sw|) / (2 * |w|)),
//
// the source line under the centre of destination line i. Offsets count
// from the origin: destination offset i is line x + i when w > 0 and line
// x - i when w < 0 (the block then covers x + w + 1 .. x, and line x takes
// the first source line); source offset m is line sx + m when sw > 0 and
// sx - m when sw < 0. So the image is mirrored when the signs of w and sw
// differ. m(i) is computed with 64-bit unsigned integers, exactly, by one
// division per call and a running remainder per line. A destination line
// whose source line lies outside the source bitmap is not written.

namespace orvanta {

namespace {

// ---------------------------------------------------------------------------
// Geometry, in 64 bits so that origin + extent never overflows.

struct Interval {
  int64_t begin = 0;
  int64_t end = 0;

  bool IsEmpty() const { return end <= begin; }
};

Interval Intersect(Interval a, Interval b) { return {std::max(a.begin, b.begin), std::min(a.end, b.end)}; }

Rect RectFrom(Interval columns, Interval rows) {
  return {static_cast<int32_t>(columns.begin), static_cast<int32_t>(rows.begin), static_cast<int32_t>(columns.end),
          static_cast<int32_t>(rows.end)};
}

uint64_t Magnitude(int32_t value) {
  return value < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
}

// ---------------------------------------------------------------------------
// Walking the clipped area.

enum class Direction { Forward, Backward };

std::size_t Ordered(std::size_t step, std::size_t count, Direction direction) {
  return direction == Direction::Forward ? step : count - 1 - step;
}

// Calls visit(row, left, right, repeats_previous_row) for each horizontal
// span of the area that the clip lets through, over the rows of window, row
// by row in the given direction and, within a row, span by span in the
// given direction. repeats_previous_row says that the row visited just
// before this one (in walk order) had the very same span: a transfer may
// copy it from there. The directions let a transfer within one bitmap read
// every source pixel before it is overwritten.
template <typename Visit>
void VisitBoxes(std::span<const pixman_box32_t> boxes, Direction rows, Direction columns, Interval window,
                Visit& visit) {
  // The boxes of a region come in bands of equal top and bottom, the bands
  // from top to bottom and each band from left to right.
  std::vector<std::size_t> band_starts;
  for (std::size_t index = 0; index < boxes.size(); ++index) {
    if (index == 0 || boxes[index].y1 != boxes[index - 1].y1) band_starts.push_back(index);
  }
  const std::size_t band_count = band_starts.size();
  band_starts.push_back(boxes.size());
  for (std::size_t band_step = 0; band_step < band_count; ++band_step) {
    const std::size_t band = Ordered(band_step, band_count, rows);
    const std::span<const pixman_box32_t> spans =
        boxes.subspan(band_starts[band], band_starts[band + 1] - band_starts[band]);
    const Interval band_rows = Intersect({spans.front().y1, spans.front().y2}, window);
    if (band_rows.IsEmpty()) continue;
    const auto top = static_cast<int32_t>(band_rows.begin);
    const auto height = static_cast<std::size_t>(band_rows.end - band_rows.begin);
    for (std::size_t row_step = 0; row_step < height; ++row_step) {
      const int32_t row = top + static_cast<int32_t>(Ordered(row_step, height, rows));
      for (std::size_t span_step = 0; span_step < spans.size(); ++span_step) {
        const pixman_box32_t& span = spans[Ordered(span_step, spans.size(), columns)];
        visit(row, span.x1, span.x2, row_step > 0);
      }
    }
  }
}

// Whether a row of a transfer may be written while others are: yes unless
// it reads rows of its own bitmap that other rows write.
enum class Rows { Independent, Dependent };

// Walks the spans of the area, split by rows among the row threads when the
// rows are independent. Each thread then starts its part of a band afresh,
// so that no row repeats one another thread writes. area lies within the
// destination bitmap.
template <typename Visit>
void ForEachClippedSpan(const Bitmap& destination, const Rect& area, Direction rows, Direction columns,
                        Rows dependence, Visit&& visit) {
  if (area.IsEmpty()) return;
  const auto walk = [&](std::span<const pixman_box32_t> boxes) {
    if (dependence == Rows::Dependent) {
      VisitBoxes(boxes, rows, columns, {area.top, area.bottom}, visit);
      return;
    }
    SplitRows(area.bottom - area.top, area.right - area.left, [&](int32_t first, int32_t end) {
      VisitBoxes(boxes, rows, columns, {int64_t{area.top} + first, int64_t{area.top} + end}, visit);
    });
  };
  if (!destination.Clip()) {
    const pixman_box32_t whole{area.left, area.top, area.right, area.bottom};
    walk(std::span(&whole, 1));
    return;
  }
  // The part of the area inside the clip, released however the walk ends.
  struct ClippedArea {
    pixman_region32_t region;
    ~ClippedArea() { pixman_region32_fini(&region); }
  } clipped;
  pixman_region32_init_rect(&clipped.region, area.left, area.top, static_cast<unsigned>(area.right - area.left),
                            static_cast<unsigned>(area.bottom - area.top));
  // pixman takes its operands as non-const but only reads the second one.
  pixman_region32_intersect(&clipped.region, &clipped.region,
                            const_cast<pixman_region32_t*>(destination.Clip()->Native()));
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&clipped.region, &count);
  walk(std::span(boxes, static_cast<std::size_t>(count)));
}

// ---------------------------------------------------------------------------
// Pixel copies, instantiated for every pair of pixel sizes (3 or 4 bytes).

template <int Bytes>
using PixelSize = std::integral_constant<int, Bytes>;

template <typename Function>
void WithPixelSizes(PixelFormat source, PixelFormat destination, Function&& function) {
  const bool source_wide = source == PixelFormat::Bits32;
  const bool destination_wide = destination == PixelFormat::Bits32;
  if (source_wide && destination_wide) {
    function(PixelSize<4>{}, PixelSize<4>{});
  } else if (source_wide) {
    function(PixelSize<4>{}, PixelSize<3>{});
  } else if (destination_wide) {
    function(PixelSize<3>{}, PixelSize<4>{});
  } else {
    function(PixelSize<3>{}, PixelSize<3>{});
  }
}

// A 24-bit source pixel has no fourth byte: it reads as 0.
template <int SourceBytes, int DestinationBytes>
[[gnu::always_inline]] inline void CopyPixel(uint8_t* to, const uint8_t* from) {
  if constexpr (SourceBytes == 4 && DestinationBytes == 4) {
    std::memcpy(to, from, 4);
  } else {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
    if constexpr (DestinationBytes == 4) to[3] = 0;
  }
}

// A pixel moved as a 4-byte word; the word of a 3-byte pixel reaches one
// byte into the next pixel, so the caller keeps that byte inside its buffers
// (and rewrites it at the destination).
template <int SourceBytes, int DestinationBytes>
[[gnu::always_inline]] inline void CopyPixelAsWord(uint8_t* to, const uint8_t* from) {
  uint32_t word;
  std::memcpy(&word, from, 4);
  if constexpr (SourceBytes == 3) word &= 0x00FFFFFFu;
  std::memcpy(to, &word, 4);
}

// count consecutive pixels; memmove because a transfer within one bitmap
// may overlap inside a row. Between formats every pixel but the last moves
// as a word: its extra byte belongs to the next pixel of the run.
template <int SourceBytes, int DestinationBytes>
void CopyRun(uint8_t* to, const uint8_t* from, int32_t count) {
  if constexpr (SourceBytes == DestinationBytes) {
    std::memmove(to, from, static_cast<std::size_t>(count) * SourceBytes);
  } else {
    for (int32_t index = 0; index < count - 1; ++index) {
      CopyPixelAsWord<SourceBytes, DestinationBytes>(to + index * DestinationBytes, from + index * SourceBytes);
    }
    if (count > 0) {
      CopyPixel<SourceBytes, DestinationBytes>(to + (count - 1) * DestinationBytes, from + (count - 1) * SourceBytes);
    }
  }
}

// count pixels, each from the byte offset the column map gives it, as words
// where they fit: at the destination all but the last pixel of a 3-byte run;
// at the source every pixel when source_words_fit says that the word of each
// mapped 3-byte pixel lies inside its buffer.
template <int SourceBytes, int DestinationBytes>
void CopyMapped(uint8_t* to, const uint8_t* source_row, const std::size_t* offsets, int32_t count,
                bool source_words_fit) {
  int32_t index = 0;
  if (SourceBytes == 4 || source_words_fit) {
    const int32_t word_count = DestinationBytes == 4 ? count : count - 1;
    for (; index < word_count; ++index) {
      CopyPixelAsWord<SourceBytes, DestinationBytes>(to + index * DestinationBytes, source_row + offsets[index]);
    }
  }
  for (; index < count; ++index) {
    CopyPixel<SourceBytes, DestinationBytes>(to + index * DestinationBytes, source_row + offsets[index]);
  }
}

// Four mapped pixels of one format at once: one 16-byte load from the
// source row, a byte shuffle and one 16-byte store. A group is usable when
// its four source pixels lie within 16 bytes, as they do whenever the
// stretch magnifies or shrinks by less than a third. At 3 bytes a group
// stores 4 bytes beyond its own pixels, into the next two, which are
// written after it. The shuffle needs SSSE3, which is looked up once at run time.
struct ShuffleGroup {
  std::size_t base = 0;  // the smallest source byte offset of the four
  std::array<uint8_t, 16> control{};
  bool usable = false;
};

template <int Bytes>
std::vector<ShuffleGroup> PlanShuffles(std::span<const std::size_t> offsets) {
  std::vector<ShuffleGroup> groups(offsets.size() / 4);
  for (std::size_t group = 0; group < groups.size(); ++group) {
    const std::span<const std::size_t> four = offsets.subspan(4 * group, 4);
    const auto [lowest, highest] = std::minmax_element(four.begin(), four.end());
    ShuffleGroup& plan = groups[group];
    plan.base = *lowest;
    plan.usable = *highest - *lowest + Bytes <= 16;
    for (std::size_t byte = 0; byte < 16; ++byte) {
      const std::size_t pixel = byte / Bytes;
      plan.control[byte] =
          pixel < 4 ? static_cast<uint8_t>(four[pixel] - *lowest + byte % Bytes) : uint8_t{0x80};  // 0x80: zero
    }
  }
  return groups;
}

#if defined(__x86_64__) || defined(__i386__)
#define ORVANTA_HAS_SHUFFLE 1
bool ShuffleAvailable() {
  static const bool available = __builtin_cpu_supports("ssse3");
  return available;
}

// Pixels index to end of the row's map (index a multiple of 4); returns the
// index where the groups stop, the caller copying the rest.
template <int Bytes>
[[gnu::target("ssse3")]] int32_t CopyShuffled(uint8_t* to, const uint8_t* source_row, const ShuffleGroup* groups,
                                              int32_t index, int32_t end, std::size_t source_room) {
  // A 3-byte group's store reaches 4 bytes on, into the two pixels after
  // it, which must exist.
  constexpr int32_t kReach = Bytes == 3 ? 6 : 4;
  for (; index + kReach <= end; index += 4) {
    const ShuffleGroup& group = groups[index / 4];
    if (!group.usable || group.base + 16 > source_room) break;
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source_row + group.base));
    const __m128i control = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.control.data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + static_cast<std::size_t>(index) * Bytes),
                     _mm_shuffle_epi8(pixels, control));
  }
  return index;
}
#endif

std::size_t ByteOffset(int32_t column, int bytes_per_pixel) {
  return static_cast<std::size_t>(column) * static_cast<std::size_t>(bytes_per_pixel);
}

// ---------------------------------------------------------------------------
// Stretching.

// One axis of a stretch: the destination lines written (first, first + 1,
// ...) and the source line each of them reads.
struct AxisMap {
  int32_t first = 0;
  std::vector<int32_t> source_lines;

  int32_t End() const { return first + static_cast<int32_t>(source_lines.size()); }
  int32_t SourceLine(int32_t line) const { return source_lines[static_cast<std::size_t>(line - first)]; }
};

// See the mapping at the top of this file. Returns no lines when the block
// misses the destination or every line it keeps reads outside the source.
AxisMap MapAxis(int32_t origin, int32_t extent, int32_t source_origin, int32_t source_extent,
                int32_t destination_size, int32_t source_size) {
  const uint64_t count = Magnitude(extent);
  const uint64_t source_count = Magnitude(source_extent);
  const bool mirrored = extent < 0;
  const int64_t block_begin = mirrored ? int64_t{origin} - static_cast<int64_t>(count) + 1 : origin;
  const Interval lines =
      Intersect({block_begin, block_begin + static_cast<int64_t>(count)}, {0, destination_size});
  if (lines.IsEmpty()) return {};

  // Offsets are walked upwards; a mirrored block meets its lines downwards.
  const auto line_count = static_cast<std::size_t>(lines.end - lines.begin);
  const int64_t first_offset = mirrored ? int64_t{origin} - (lines.end - 1) : lines.begin - origin;
  const uint64_t denominator = 2 * count;
  const uint64_t numerator = (2 * static_cast<uint64_t>(first_offset) + 1) * source_count;
  const uint64_t step_quotient = 2 * source_count / denominator;
  const uint64_t step_remainder = 2 * source_count % denominator;
  uint64_t quotient = numerator / denominator;
  uint64_t remainder = numerator % denominator;

  // Lines reading outside the source get -1. m(i) never decreases, so the
  // lines that read inside form one run, which is all that is kept.
  std::vector<int32_t> source_lines(line_count, -1);
  for (std::size_t step = 0; step < line_count; ++step) {
    const int64_t source_offset = static_cast<int64_t>(quotient);
    const int64_t source_line = source_extent < 0 ? source_origin - source_offset : source_origin + source_offset;
    if (source_line >= 0 && source_line < source_size) {
      source_lines[mirrored ? line_count - 1 - step : step] = static_cast<int32_t>(source_line);
    }
    quotient += step_quotient;
    remainder += step_remainder;
    if (remainder >= denominator) {
      remainder -= denominator;
      ++quotient;
    }
  }
  const auto first_inside = std::find_if(source_lines.begin(), source_lines.end(), [](int32_t l) { return l >= 0; });
  const auto past_inside = std::find_if(first_inside, source_lines.end(), [](int32_t l) { return l < 0; });
  AxisMap map;
  map.first = static_cast<int32_t>(lines.begin + (first_inside - source_lines.begin()));
  map.source_lines.assign(first_inside, past_inside);
  return map;
}

// The lowest and one past the highest source line a map reads. A map never
// decreases or never increases, so its ends are its extremes.
Interval SourceSpan(const AxisMap& map) {
  const int32_t a = map.source_lines.front();
  const int32_t b = map.source_lines.back();
  return {std::min(a, b), std::max(a, b) + int64_t{1}};
}

// Where a stretch reads its source rows: the source bitmap itself, or a
// scratch copy of the part it needs when it would overwrite that part.
struct SourceRows {
  const uint8_t* first_row = nullptr;  // address of (first_column, first_line)
  const uint8_t* end = nullptr;        // of the buffer the rows lie in
  std::ptrdiff_t row_step = 0;
  int32_t first_line = 0;
  int32_t first_column = 0;

  const uint8_t* Row(int32_t line) const { return first_row + (line - first_line) * row_step; }
};

SourceRows ReadFrom(const Bitmap& source, bool overwritten, Interval columns, Interval lines) {
  SourceRows rows;
  if (!overwritten) {
    rows.first_row = source.Row(0);
    rows.end = source.Bits().data() + source.Bits().size();
    rows.row_step = -static_cast<std::ptrdiff_t>(source.Stride());
    return rows;
  }
  rows.first_column = static_cast<int32_t>(columns.begin);
  rows.first_line = static_cast<int32_t>(lines.begin);
  const std::size_t row_bytes =
      ByteOffset(static_cast<int32_t>(columns.end - columns.begin), source.BytesPerPixel());
  // One buffer per drawing thread, kept from call to call: a squeeze
  // stretches a whole frame onto itself every frame, and a frame's worth of
  // fresh memory each time would cost more than the copy into it.
  thread_local std::vector<uint8_t> scratch;
  const std::size_t bytes = row_bytes * static_cast<std::size_t>(lines.end - lines.begin);
  if (scratch.size() < bytes) scratch.resize(bytes);
  for (int32_t line = rows.first_line; line < lines.end; ++line) {
    std::memcpy(scratch.data() + static_cast<std::size_t>(line - rows.first_line) * row_bytes,
                source.Row(line) + ByteOffset(rows.first_column, source.BytesPerPixel()), row_bytes);
  }
  rows.first_row = scratch.data();
  rows.end = scratch.data() + bytes;
  rows.row_step = static_cast<std::ptrdiff_t>(row_bytes);
  return rows;
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// ---------------------------------------------------------------------------

void FillRect(Bitmap& destination, const Rect& rect, Color color) {
  const Rect area = RectFrom(Intersect({rect.left, rect.right}, {0, destination.Width()}),
                             Intersect({rect.top, rect.bottom}, {0, destination.Height()}));
  if (area.IsEmpty()) return;
  // 0x00BBGGRR to pixel bytes blue, green, red and a fourth byte of 0.
  const uint8_t pixel[4] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                            static_cast<uint8_t>(color), 0};
  WithPixelSizes(destination.Format(), destination.Format(), [&](auto, auto destination_size) {
    constexpr int kBytes = decltype(destination_size)::value;
    ForEachClippedSpan(destination, area, Direction::Forward, Direction::Forward, Rows::Independent,
                       [&](int32_t row, int32_t left, int32_t right, bool repeats_previous_row) {
                         uint8_t* to = destination.Row(row) + ByteOffset(left, kBytes);
                         if (repeats_previous_row) {
                           std::memcpy(to, destination.Row(row - 1) + ByteOffset(left, kBytes),
                                       ByteOffset(right - left, kBytes));
                           return;
                         }
                         for (int32_t index = 0; index < right - left; ++index) {
                           CopyPixel<kBytes, kBytes>(to + index * kBytes, pixel);
                         }
                       });
  });
}

void BitBlt(Bitmap& destination, int32_t x, int32_t y, int32_t w, int32_t h, const Bitmap& source, int32_t sx,
            int32_t sy) {
  if (w <= 0 || h <= 0) return;
  // Destination (c, r) reads source (c - dx, r - dy).
  const int64_t dx = int64_t{x} - sx;
  const int64_t dy = int64_t{y} - sy;
  const Interval columns = Intersect(Intersect({x, int64_t{x} + w}, {0, destination.Width()}),
                                     {dx, dx + source.Width()});
  const Interval rows = Intersect(Intersect({y, int64_t{y} + h}, {0, destination.Height()}),
                                  {dy, dy + source.Height()});
  if (columns.IsEmpty() || rows.IsEmpty()) return;

  // Within one bitmap, walk away from the source: bottom-up when moving
  // down, and right to left within a row when moving right along it.
  const bool same_bitmap = &destination == &source;
  const Direction row_order = same_bitmap && dy > 0 ? Direction::Backward : Direction::Forward;
  const Direction column_order = same_bitmap && dy == 0 && dx > 0 ? Direction::Backward : Direction::Forward;
  // Rows moved within their own row read nothing another row writes.
  const Rows dependence = same_bitmap && dy != 0 ? Rows::Dependent : Rows::Independent;
  const auto row_shift = static_cast<int32_t>(dy);
  const auto column_shift = static_cast<int32_t>(dx);
  WithPixelSizes(source.Format(), destination.Format(), [&](auto source_size, auto destination_size) {
    constexpr int kSourceBytes = decltype(source_size)::value;
    constexpr int kDestinationBytes = decltype(destination_size)::value;
    ForEachClippedSpan(destination, RectFrom(columns, rows), row_order, column_order, dependence,
                       [&](int32_t row, int32_t left, int32_t right, bool) {
                         CopyRun<kSourceBytes, kDestinationBytes>(
                             destination.Row(row) + ByteOffset(left, kDestinationBytes),
                             source.Row(row - row_shift) + ByteOffset(left - column_shift, kSourceBytes),
                             right - left);
                       });
  });
}

void StretchBlt(Bitmap& destination, int32_t x, int32_t y, int32_t w, int32_t h, const Bitmap& source, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh) {
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return;
  // An unscaled, unmirrored stretch is a plain copy, which handles overlap
  // without a scratch copy.
  if (w == sw && h == sh && w > 0 && h > 0) {
    BitBlt(destination, x, y, w, h, source, sx, sy);
    return;
  }
  const AxisMap columns = MapAxis(x, w, sx, sw, destination.Width(), source.Width());
  const AxisMap rows = MapAxis(y, h, sy, sh, destination.Height(), source.Height());
  if (columns.source_lines.empty() || rows.source_lines.empty()) return;

  const Rect area{columns.first, rows.first, columns.End(), rows.End()};
  const Interval source_columns = SourceSpan(columns);
  const Interval source_rows = SourceSpan(rows);
  const bool overwritten = &destination == &source && Overlaps(area, RectFrom(source_columns, source_rows));
  // A stretch within one unclipped bitmap that leaves every row where it is
  // (only columns are scaled) reads each row from itself alone, in one span:
  // a copy of that row, taken just before it is written, does instead of a
  // copy of the whole block.
  const bool row_by_row = overwritten && h == sh && y == sy && !destination.Clip();
  SourceRows from = ReadFrom(source, overwritten && !row_by_row, source_columns, source_rows);
  if (row_by_row) from.first_column = static_cast<int32_t>(source_columns.begin);

  const int source_bytes = source.BytesPerPixel();
  std::vector<std::size_t> column_offsets(columns.source_lines.size());
  for (std::size_t index = 0; index < column_offsets.size(); ++index) {
    column_offsets[index] = ByteOffset(columns.source_lines[index] - from.first_column, source_bytes);
  }
  // Equal extents of equal sign read consecutive source columns.
  const bool consecutive_columns = w == sw;
  // Only the last row of a buffer may lack room for the word of its last
  // pixel: one comparison per row decides.
  const std::size_t word_reach = *std::max_element(column_offsets.begin(), column_offsets.end()) + 4;
  std::vector<ShuffleGroup> shuffles;
#if defined(ORVANTA_HAS_SHUFFLE)
  if (!consecutive_columns && source.Format() == destination.Format() && ShuffleAvailable()) {
    shuffles = source.Format() == PixelFormat::Bits32 ? PlanShuffles<4>(column_offsets) : PlanShuffles<3>(column_offsets);
  }
#endif

  WithPixelSizes(source.Format(), destination.Format(), [&](auto source_size, auto destination_size) {
    constexpr int kSourceBytes = decltype(source_size)::value;
    constexpr int kDestinationBytes = decltype(destination_size)::value;
    // The rows read the source or, where it would be overwritten, a copy.
    ForEachClippedSpan(
        destination, area, Direction::Forward, Direction::Forward, Rows::Independent,
        [&](int32_t row, int32_t left, int32_t right, bool repeats_previous_row) {
          uint8_t* to = destination.Row(row) + ByteOffset(left, kDestinationBytes);
          const int32_t source_row = rows.SourceLine(row);
          // A magnified row repeats the one above it: copy that instead.
          if (repeats_previous_row && source_row == rows.SourceLine(row - 1)) {
            std::memcpy(to, destination.Row(row - 1) + ByteOffset(left, kDestinationBytes),
                        ByteOffset(right - left, kDestinationBytes));
            return;
          }
          const std::size_t* offsets = column_offsets.data() + (left - area.left);
          if (consecutive_columns) {
            CopyRun<kSourceBytes, kDestinationBytes>(to, from.Row(source_row) + offsets[0], right - left);
            return;
          }
          const uint8_t* source_pixels = from.Row(source_row);
          auto source_room = static_cast<std::size_t>(from.end - source_pixels);
          if (row_by_row) {
            // Slack after the row lets words and shuffles read past its
            // last pixel, as they may within a bitmap's rows.
            constexpr std::size_t kSlack = 16;
            thread_local std::vector<uint8_t> row_copy;
            const std::size_t bytes =
                ByteOffset(static_cast<int32_t>(source_columns.end - source_columns.begin), kSourceBytes);
            if (row_copy.size() < bytes + kSlack) row_copy.resize(bytes + kSlack);
            std::memcpy(row_copy.data(), source.Row(source_row) + ByteOffset(from.first_column, kSourceBytes), bytes);
            source_pixels = row_copy.data();
            source_room = bytes + kSlack;
          }
          const bool source_words_fit = source_room >= word_reach;
          // Map indices from the area's left edge, where the groups start.
          int32_t index = left - area.left;
          const int32_t end = right - area.left;
#if defined(ORVANTA_HAS_SHUFFLE)
          if constexpr (kSourceBytes == kDestinationBytes) {
            if (!shuffles.empty()) {
              const int32_t aligned = std::min((index + 3) & ~3, end);
              CopyMapped<kSourceBytes, kDestinationBytes>(to, source_pixels, offsets, aligned - index,
                                                          source_words_fit);
              const int32_t stop = CopyShuffled<kSourceBytes>(destination.Row(row) + ByteOffset(area.left, kDestinationBytes),
                                                              source_pixels, shuffles.data(), aligned, end, source_room);
              index = stop;
            }
          }
#endif
          CopyMapped<kSourceBytes, kDestinationBytes>(destination.Row(row) + ByteOffset(area.left + index, kDestinationBytes),
                                                      source_pixels, column_offsets.data() + index, end - index,
                                                      source_words_fit);
        });
  });
}

void DrawBitmap(Bitmap& destination, int32_t x, int32_t y, const Bitmap& source) {
  BitBlt(destination, x, y, source.Width(), source.Height(), source, 0, 0);
}

void SelectClipRgn(Bitmap& bitmap, const Region* region) {
  if (region == nullptr) {
    bitmap.MutableClip().reset();
  } else {
    bitmap.MutableClip() = *region;
  }
}

void ExcludeClipRect(Bitmap& bitmap, const Rect& rect) {
  std::optional<Region>& clip = bitmap.MutableClip();
  if (!clip) clip = Region(Rect{0, 0, bitmap.Width(), bitmap.Height()});
  // An empty or inverted rectangle gives the empty region: nothing is cut.
  CombineRgn(*clip, *clip, Region(rect), RGN_DIFF);
}

}  // namespace orvanta
