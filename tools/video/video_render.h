#pragma once

namespace orvanta::cli {

// Whether a render command line asks for a video file (--out NAME.mp4,
// .mkv, .webm or .mov), which the video renderer makes.
bool RendersVideo(int argc, char** argv);

// `render` into a video file: A's frames up to the offset, the transition
// drawn over A's and B's moving frames, then the rest of B.
int VideoRenderCommand(int argc, char** argv);

}  // namespace orvanta::cli
