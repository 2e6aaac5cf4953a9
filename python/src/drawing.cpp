// SPDX-License-Identifier: MIT
#include "drawing.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "arrays.h"
#include "errors.h"
#include "keywords.h"
#include "options.h"
#include "orvanta/frame.hpp"
#include "orvanta/transition.hpp"

namespace py = pybind11;

namespace orvanta::python {
namespace {

// The two pictures of a call, checked against each other.
struct Pictures {
  // These are the arrays PictureArray returned, which may be new ones when the caller passed
  // something other than an ndarray.
  py::array from;
  py::array to;
  PictureFormat format;
};

// Only the channel counts are compared here, since one format has to describe both pictures.
// Height and width are left to the library's own checks when it draws.
Pictures PicturesOf(const py::handle& from, const py::handle& to, const std::optional<std::string>& layout) {
  Pictures pictures{PictureArray(from, "from_"), PictureArray(to, "to"), {}};
  if (pictures.from.shape(2) != pictures.to.shape(2)) {
    throw py::value_error("from_ has " + std::to_string(pictures.from.shape(2)) + " channels but to has " +
                          std::to_string(pictures.to.shape(2)));
  }
  pictures.format = FormatOf(pictures.from, layout);
  return pictures;
}

// The caller's array for the frame: ndarray only (a converted copy would
// take the frame and drop it), writable, of the pictures' shape.
py::array CheckedOut(const py::object& out, const py::array& like) {
  if (!py::isinstance<py::array>(out)) {
    throw py::type_error("out must be a numpy array, not " +
                         std::string(py::str(py::type::handle_of(out).attr("__name__"))));
  }
  // Converting an ndarray shares its memory, so what is written through the result reaches the
  // caller's array.
  py::array array = PictureArray(out, "out");
  if (!array.writeable()) throw py::value_error("out is read-only");
  // All three axes have to match, the channels included, because the frame is described with the
  // format taken from the pictures.
  for (py::ssize_t axis = 0; axis < 3; ++axis) {
    if (array.shape(axis) != like.shape(axis)) throw py::value_error("out differs in shape from from_");
  }
  return array;
}

py::array DrawFrameAt(const py::object& from, const py::object& to, double position, const RunArguments& arguments,
                      const py::object& out) {
  const api::Options& options = arguments.options;
  const Pictures pictures = PicturesOf(from, to, arguments.layout);
  // These hold the memory the two images point into, possibly the only reference to a copy, so
  // they have to live until the drawing is done.
  py::array from_memory;
  py::array to_memory;
  const api::Image from_image = ImageForReading(pictures.from, pictures.format, from_memory);
  const api::Image to_image = ImageForReading(pictures.to, pictures.format, to_memory);

  py::array result = out.is_none() ? NewPicture(pictures.from) : CheckedOut(out, pictures.from);
  // An out= the library cannot write where it is gets the frame by a copy.
  std::optional<api::Image> out_image = ImageInPlace(result, pictures.format);
  // `drawn` is the result itself when the library can write there, otherwise a packed scratch
  // array. A view of every second column given as out takes the second way.
  py::array drawn = out_image ? result : NewPicture(pictures.from);
  if (!out_image) out_image = ImageInPlace(drawn, pictures.format).value();

  api::Outcome outcome;
  {
    // Everything that touches Python objects is done before this block or after it. Inside, the
    // library works on plain memory that the arrays above keep alive.
    py::gil_scoped_release unlocked;
    outcome = api::DrawAt(from_image, to_image, options, position, *out_image);
  }
  // Raising needs the GIL, so the outcome is carried out of the block. Checking it before the copy
  // also leaves an out that needed the scratch array untouched when the frame is refused.
  ThrowIfRefused(outcome);
  // numpy's copyto follows whatever strides the caller's array has, which a plain memory copy
  // would not.
  if (!drawn.is(result)) py::module_::import("numpy").attr("copyto")(result, drawn);
  return result;
}

// The frames of one transition at the positions k / (count - 1), drawn
// as they are asked for. They are drawn from copies of the two pictures
// made when the iterator is, so a caller may reuse its arrays (a video
// reader's buffer) while iterating.
class FrameIterator {
 public:
  // The copies go into new C-contiguous arrays, whatever strides the caller's have. That is why
  // ImageInPlace always finds an image in from_ and to_ and its value can be taken unchecked.
  FrameIterator(const Pictures& pictures, const RunArguments& arguments)
      : from_(NewPicture(pictures.from)),
        to_(NewPicture(pictures.to)),
        format_(pictures.format),
        options_(arguments.options),
        wipe_(arguments.wipe),
        drawer_(ValueOrThrow(api::FrameDrawer::Create())) {
    const py::object copy_to = py::module_::import("numpy").attr("copyto");
    copy_to(from_, pictures.from);
    copy_to(to_, pictures.to);
    count_ = ValueOrThrow(api::PlanFrameCount(options_));
    // What the frames would refuse (the pictures' sizes), refused before the
    // first: the picture before the run is one the library checks alike.
    py::array before = NewPicture(from_);
    // The position -1 lies before the run, and the picture drawn there is thrown away; only the
    // outcome matters. A refusal leaves the constructor as an exception, so no iterator comes into
    // being.
    ThrowIfRefused(api::DrawAt(ImageInPlace(from_, format_).value(), ImageInPlace(to_, format_).value(), options_, -1,
                               ImageInPlace(before, format_).value()));
  }

  // The new array is made while the GIL is still held, before it is known whether a frame is left.
  // After the last frame it is simply dropped.
  py::array Next() {
    py::array frame = NewPicture(from_);
    const api::Image from = ImageInPlace(from_, format_).value(), to = ImageInPlace(to_, format_).value();
    const api::Image out = ImageInPlace(frame, format_).value();
    api::Outcome drawn;
    {
      py::gil_scoped_release unlocked;
      // The mutex is taken after the GIL is given up and, being declared later, released before
      // the GIL is taken back. A thread waiting for either one therefore never blocks the thread
      // that draws. The lock also covers the drawer, whose working memory serves one frame at a
      // time.
      const std::lock_guard<std::mutex> lock(mutex_);
      if (drawn_ == count_) throw py::stop_iteration();
      // With 5 frames the positions are 0, 0.25, 0.5, 0.75 and 1. The cast comes before the
      // division, which would otherwise be done in integers and give 0 for all but the last.
      drawn = drawer_.DrawAt(from, to, options_, static_cast<double>(drawn_) / (count_ - 1), out);
      // The frame counts as drawn before its outcome is looked at, so one that raises is passed
      // over and the next call goes on to the following position.
      ++drawn_;
    }
    ThrowIfRefused(drawn);
    return frame;
  }

  // Set once in the constructor, so it is read without the lock.
  int32_t Count() const { return count_; }

  // Next changes drawn_ without holding the GIL, so the lock is needed here too. A call during a
  // drawing waits for that frame to finish. After 2 of 5 frames this gives 3.
  int32_t Left() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return count_ - drawn_;
  }

 private:
  py::array from_;
  py::array to_;
  PictureFormat format_;
  api::Options options_;
  std::shared_ptr<const WipePicture> wipe_;  // options_.luma's
  // Keeps the frames' working memory and luma map from frame to frame.
  api::FrameDrawer drawer_;
  int32_t count_ = 0;
  int32_t drawn_ = 0;
  // Several Python threads may share one iterator.
  std::mutex mutex_;
};

// The docstrings, their keyword options listed from the option table.
// effect may also be a wipe picture (options.h).
const std::string kFrameDocumentation = R"(One frame of the transition from from_ to to, drawn on demand.

from_ and to are uint8 arrays of one shape, height x width x 3 (RGB) or x 4
(RGBA), C-contiguous or any strided view (a Pillow image through
numpy.asarray). The frame comes back as a new C-contiguous array of that
shape and channel order, or in out, which is also returned.

position runs from 0 to 1 as on a timeline: 0 is from_ and 1 is to,
exactly; in between, the effect's own frames, spread over the whole time
(none past the end, none standing still at either end; Fade fades
evenly). A plan of N frames has positions k / (N - 1); others go to the
nearest. Below 0 the frame is from_, above 1 to.

effect: an Effect, a number (1 to 176, numpy's integers too) or a slug
    ("fade"); or a wipe picture in its place: "luma:FILE" (a PGM, PNG or
    JPEG greyscale file) or a height x width uint8 or uint16 array of
    levels, dark turning first, fitted to the pictures.
out: a writable array of the pictures' shape for the frame.

The keyword options:
)" + KeywordDocumentation() + R"(
The drawing runs with the GIL released. Raises TypeError for arrays that
are not uint8 and for options of the wrong type, ValueError, with the
library's message, for shapes, effects and option values it refuses, and
EffectError when the effect raised an error in the frame.)";

const std::string kFramesDocumentation = R"(An iterator over every frame of the transition from from_ to to.

The arguments are those of frame() (without position and out). The frames
are those frame() gives for positions k / (len - 1), from from_ itself to
to itself, each drawn as it is asked for and with the GIL released; each
is a new array. The
pictures are copied when the iterator is made, so the caller's arrays may
change afterwards. A frame whose effect raised an error raises EffectError
when it is asked for; the next one may be asked for after it.

The keyword options:
)" + KeywordDocumentation();

const std::string kLumaDocumentation = R"(The luma map the frames of effect at size (width, height) mix by.

A uint16 array of height x width: each pixel's time in the transition, 0
(the first to turn) to 65535 (the last), for frames drawn with the same
keyword options (count or step, easing, seed, pattern_seed, smooth,
invert, reverse). MLT's luma transition given this map as a 16-bit PGM
and the same softness draws the same frames. For a luma effect only
(Effect.luma); ValueError otherwise.

The keyword options:
)" + KeywordDocumentation();

py::array_t<uint16_t> LumaMap(const py::object& effect, const py::object& size, const py::kwargs& options) {
  // The size comes as width, then height, but the array has rows first: (640, 360) gives an array
  // of shape (360, 640).
  const auto [width, height] = size.cast<std::pair<int32_t, int32_t>>();
  const RunArguments arguments = ReadArguments("luma", effect, options);
  // A placeholder, because the real result is assigned inside the block that runs without the GIL
  // and used after it.
  api::Result<std::vector<uint16_t>> map = api::Outcome{};
  {
    py::gil_scoped_release unlocked;
    map = api::LumaMapOf(arguments.options.effect, width, height, arguments.options);
  }
  // A refusal is raised here, before the width and height are used to allocate the array.
  std::vector<uint16_t> values = ValueOrThrow(std::move(map));
  py::array_t<uint16_t> array({static_cast<py::ssize_t>(height), static_cast<py::ssize_t>(width)});
  // Both sides are packed row by row, so one copy moves the whole map.
  std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(uint16_t));
  return array;
}

}  // namespace

void RegisterDrawing(py::module_& module) {
  module.def("luma", &LumaMap, py::arg("effect"), py::arg("size"), kLumaDocumentation.c_str());
  // No constructor is bound, so Python code gets an iterator only from frames(). As __iter__
  // returns the object itself, a second loop goes on where the first stopped.
  py::class_<FrameIterator>(module, "FrameIterator",
                            "The frames of one run, each drawn when it is asked for, as new arrays of the pictures' "
                            "shape and channel order. len() is the number of frames still to come.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &FrameIterator::Next, "Draws the next frame (with the GIL released).")
      .def("__len__", &FrameIterator::Left, "The number of frames still to come.")
      .def_property_readonly("count", &FrameIterator::Count, "The number of frames of the whole run.");

  module.def(
      "frame",
      [](const py::object& from, const py::object& to, const py::object& effect, double position, const py::object& out,
         const py::kwargs& options) {
        // The options are read before the pictures are looked at, so a wrong option is reported
        // first when both are wrong.
        return DrawFrameAt(from, to, position, ReadArguments("frame", effect, options), out);
      },
      py::arg("from_"), py::arg("to"), py::arg("effect"), py::arg("position"), py::kw_only(),
      py::arg("out") = py::none(), kFrameDocumentation.c_str());

  module.def(
      "frames",
      [](const py::object& from, const py::object& to, const py::object& effect, const py::kwargs& options) {
        const RunArguments arguments = ReadArguments("frames", effect, options);
        // The iterator holds a mutex and cannot be copied or moved, so it is built on the heap and
        // its ownership handed to Python.
        return std::make_unique<FrameIterator>(PicturesOf(from, to, arguments.layout), arguments);
      },
      py::arg("from_"), py::arg("to"), py::arg("effect"), kFramesDocumentation.c_str());
}

}  // namespace orvanta::python
