#pragma once

namespace orvanta::cli {

// Each command takes the whole command line (argv[1] is the command word)
// and returns the process exit code, having written any failure to stderr.
int ListCommand(int argc, char** argv);
int RenderCommand(int argc, char** argv);
int GalleryCommand(int argc, char** argv);
int BenchCommand(int argc, char** argv);
int SlideshowCommand(int argc, char** argv);

}  // namespace orvanta::cli
