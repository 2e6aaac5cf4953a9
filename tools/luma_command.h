#pragma once

namespace orvanta::cli {

// orvanta-cli luma: the luma wipe files of effects that reveal the new
// picture pixel by pixel (see engine/luma.h). Takes the whole command line
// and returns the exit code, having written any failure to stderr.
int LumaCommand(int argc, char** argv);

}  // namespace orvanta::cli
