// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/raster_context.h"
#include "platform/region.h"
#include "platform/stretch_mapping.h"
#include "platform/surface.h"

namespace orvanta {

// The raster operations of a drawing surface (surface.h). Every transfer is
// a plain copy (SRCCOPY), clipped to the destination bitmap and to the
// surface's clip region; a bitmap given directly is an unclipped surface.
// Source pixels outside the source bitmap contribute nothing: the
// destination pixels they would cover keep their value. When source and
// destination are the same bitmap and overlap, the result is that of a
// transfer from an unchanged copy. Bitmaps of different pixel formats are
// converted on the way (the fourth byte of a 24-bit source reads as 0).
// The context gives the row threads a transfer is shared among and its
// scratch memory.

// Solid fill of a rectangle with colour 0x00BBGGRR, honouring the clip.
void FillRect(RasterContext& context, Surface& destination, const Rect& rect, Color color);
void FillRect(RasterContext& context, Bitmap& destination, const Rect& rect, Color color);

// Copies the w x h block at (sx, sy) of source to (x, y) of destination.
// A zero or negative w or h copies nothing.
void BitBlt(RasterContext& context, Surface& destination, int32_t x, int32_t y, int32_t w, int32_t h,
            const Bitmap& source, int32_t sx, int32_t sy);
void BitBlt(RasterContext& context, Bitmap& destination, int32_t x, int32_t y, int32_t w, int32_t h,
            const Bitmap& source, int32_t sx, int32_t sy);

// Nearest-neighbour stretch of the sw x sh block at (sx, sy) of source onto
// the w x h block at (x, y) of destination, in integer arithmetic. A negative
// w (or h) mirrors: the block then covers columns x + w + 1 to x, and column
// x receives the first source column. A negative sw (or sh) likewise reads
// columns sx + sw + 1 to sx, sx first, so the image is mirrored when the
// signs differ. An empty source rectangle draws nothing. The exact pixel
// mapping is documented in stretch_mapping.h.
void StretchBlt(RasterContext& context, Surface& destination, int32_t x, int32_t y, int32_t w, int32_t h,
                const Bitmap& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh);
void StretchBlt(RasterContext& context, Bitmap& destination, int32_t x, int32_t y, int32_t w, int32_t h,
                const Bitmap& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh);

// The pixels a stretch would copy, given as its two maps (stretch_mapping.h):
// destination pixel (columns.first + i, rows.first + j) takes source pixel
// (columns.source_lines[i], rows.source_lines[j]), honouring the clip. The
// maps' lines lie inside both bitmaps and each map runs one way, as MapAxis
// gives them; any such maps will do, which lets a caller compose the lines
// of several transfers into one.
void CopyThroughMaps(RasterContext& context, Surface& destination, const Bitmap& source, raster::AxisMap columns,
                     raster::AxisMap rows);

// Draws the whole source bitmap at (x, y): a plain copy, honouring the clip.
void DrawBitmap(RasterContext& context, Surface& destination, int32_t x, int32_t y, const Bitmap& source);
void DrawBitmap(RasterContext& context, Bitmap& destination, int32_t x, int32_t y, const Bitmap& source);

// Selects a copy of region as the clip; nullptr removes the clip.
void SelectClipRgn(Surface& surface, const Region* region);
// Cuts the rectangle out of the clip; with no clip selected it cuts it out of
// the whole surface. An empty or inverted rectangle cuts nothing.
void ExcludeClipRect(Surface& surface, const Rect& rect);

}  // namespace orvanta
