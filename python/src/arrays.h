// SPDX-License-Identifier: MIT
#pragma once

// numpy arrays of pictures as the library's images: uint8, height x width x
// 3 or 4 channels, red first (numpy, Pillow) or blue first (OpenCV).

#include <optional>
#include <string_view>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "orvanta/image.hpp"

namespace orvanta::python {

// The channels of the caller's arrays, from the `layout` argument and the
// arrays' last dimension.
struct PictureFormat {
  int channels;  // 3 or 4
  bool blue_first;

  api::PixelLayout Layout() const;
};

// Any object numpy takes as an array (a Pillow image among them) as an
// ndarray of pictures: TypeError unless its dtype is uint8, ValueError
// unless it is height x width x 3 or 4. `role` names it in the messages.
pybind11::array PictureArray(const pybind11::handle& object, std::string_view role);

// The format of `array` under the layout: "rgb", "rgba", "bgr", "bgra" (as
// the option table's layout takes them) or nothing for red first.
// ValueError for one whose channel count is not the array's.
PictureFormat FormatOf(const pybind11::array& array, const std::optional<std::string>& layout);

// The array's memory as an image, when the library can read and write it
// where it is: each pixel's channels side by side, pixels packed along the
// row, rows apart by at least a row in either direction (a flipped view
// becomes bottom-up rows). nullopt otherwise. ValueError with the library's
// message for a size it refuses.
std::optional<api::Image> ImageInPlace(const pybind11::array& array, const PictureFormat& format);

// An image to read `array` through: its own memory when possible, otherwise
// a C-contiguous copy, kept in `keep`.
api::Image ImageForReading(const pybind11::array& array, const PictureFormat& format, pybind11::array& keep);

// A new C-contiguous array of the given shape.
pybind11::array NewPicture(const pybind11::array& like);

}  // namespace orvanta::python
