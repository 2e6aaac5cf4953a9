// SPDX-License-Identifier: MIT
#include "arrays.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "errors.h"

namespace py = pybind11;

namespace orvanta::python {
namespace {

// Writes the shape as Python prints a tuple, so one axis of 5 gives "(5,)" and three give "(480,
// 640, 3)". An array without axes gives "()".
std::string ShapeText(const py::array& array) {
  std::string text = "(";
  for (py::ssize_t axis = 0; axis < array.ndim(); ++axis) {
    text += (axis ? ", " : "") + std::to_string(array.shape(axis));
  }
  return text + (array.ndim() == 1 ? ",)" : ")");
}

}  // namespace

api::PixelLayout PictureFormat::Layout() const {
  if (channels == 4) return blue_first ? api::PixelLayout::Bgra32 : api::PixelLayout::Rgba32;
  return blue_first ? api::PixelLayout::Bgr24 : api::PixelLayout::Rgb24;
}

py::array PictureArray(const py::handle& object, std::string_view role) {
  py::array array = py::array::ensure(object);
  if (!array) {
    PyErr_Clear();
    throw py::type_error(std::string(role) + " must be an array of pixels, not " +
                         std::string(py::str(py::type::handle_of(object).attr("__name__"))));
  }
  // Kind 'u' with one byte per item is uint8 alone: bool has kind 'b' and int8 kind 'i', though
  // both are as small.
  if (array.dtype().kind() != 'u' || array.itemsize() != 1) {
    throw py::type_error(std::string(role) + " must have dtype uint8, not " + std::string(py::str(array.dtype())));
  }
  // The axis count is tested first because shape(2) exists only with three axes. A greyscale array
  // of (480, 640) stops here.
  if (array.ndim() != 3 || (array.shape(2) != 3 && array.shape(2) != 4)) {
    throw py::value_error(std::string(role) + " must have the shape height x width x 3 (or 4), not " +
                          ShapeText(array));
  }
  return array;
}

PictureFormat FormatOf(const py::array& array, const std::optional<std::string>& layout) {
  const int channels = static_cast<int>(array.shape(2));
  if (!layout) return {channels, false};
  // The length of the layout's name stands for its channel count: "bgra" with 3 channels gives
  // true against false and is refused, while "bgr" passes.
  if ((layout->size() == 4) != (channels == 4)) {
    throw py::value_error("layout \"" + *layout + "\" does not fit pictures of " + std::to_string(channels) +
                          " channels");
  }
  return {channels, layout->front() == 'b'};
}

std::optional<api::Image> ImageInPlace(const py::array& array, const PictureFormat& format) {
  const py::ssize_t height = array.shape(0);
  const py::ssize_t width = array.shape(1);
  if (height > std::numeric_limits<int32_t>::max() || width > std::numeric_limits<int32_t>::max()) {
    throw py::value_error("a picture of " + ShapeText(array) + " is larger than the library takes");
  }
  const py::ssize_t row_bytes = width * format.channels;
  // numpy gives empty arrays strides of 0; the library refuses their size.
  if (array.size() == 0) {
    return ValueOrThrow(api::Image::Wrap(const_cast<void*>(array.data()), 0, static_cast<int32_t>(width),
                                         static_cast<int32_t>(height), static_cast<std::size_t>(row_bytes),
                                         format.Layout(), api::RowOrder::TopDown));
  }
  // A stride along an axis of one element says nothing about the memory.
  const py::ssize_t pixel_stride = width > 1 ? array.strides(1) : format.channels;
  const py::ssize_t channel_stride = array.strides(2);
  py::ssize_t row_stride = height > 1 ? array.strides(0) : row_bytes;
  // Reversed channels (array[..., ::-1], a channel stride of -1) or every second column (a pixel
  // stride of 6 for RGB) cannot be described to the library, so the caller has to copy.
  if (channel_stride != 1 || pixel_stride != format.channels) return std::nullopt;
  auto* first_row = static_cast<uint8_t*>(const_cast<void*>(array.data()));
  api::RowOrder rows = api::RowOrder::TopDown;
  // Flipping a packed RGB array of 4 rows by 5 pixels gives a row stride of -15 and data at the
  // last row in memory. Moving by -15 * 3 = -45 bytes reaches the lowest address.
  if (row_stride < 0) {
    // The lowest address holds the bottom row.
    first_row += row_stride * (height - 1);
    row_stride = -row_stride;
    rows = api::RowOrder::BottomUp;
  }
  // Rows that overlap end here, among them those of a broadcast array, whose row stride is 0.
  if (row_stride < row_bytes) return std::nullopt;
  // The last row counts only its own pixels, since a cropped view may end there. A crop 100 pixels
  // wide and 2 rows high from a 640-pixel RGB picture spans 1920 + 300 = 2220 bytes.
  const py::ssize_t size_bytes = height > 0 ? row_stride * (height - 1) + row_bytes : 0;
  return ValueOrThrow(api::Image::Wrap(first_row, static_cast<std::size_t>(size_bytes), static_cast<int32_t>(width),
                                       static_cast<int32_t>(height), static_cast<std::size_t>(row_stride),
                                       format.Layout(), rows));
}

// The image points into the memory of `keep`, so `keep` has to outlive every use of the image.
api::Image ImageForReading(const py::array& array, const PictureFormat& format, py::array& keep) {
  keep = array;
  if (std::optional<api::Image> image = ImageInPlace(keep, format)) return *image;
  keep = py::array::ensure(array, py::array::c_style);
  // A C-contiguous copy has packed pixels and rows, so this second attempt does not come back
  // empty.
  return ImageInPlace(keep, format).value();
}

// The pixels are uninitialised until something draws or copies into them.
py::array NewPicture(const py::array& like) {
  return py::array_t<uint8_t>(std::vector<py::ssize_t>{like.shape(0), like.shape(1), like.shape(2)});
}

}  // namespace orvanta::python
