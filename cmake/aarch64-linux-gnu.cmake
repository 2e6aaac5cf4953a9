# SPDX-License-Identifier: MIT
# Builds for 64-bit Arm with Debian's cross compiler, against the arm64
# libraries that multiarch installs beside the machine's own (scripts/setup
# installs them), and runs what it builds under qemu-user:
#   cmake -S . -B build/arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Multiarch keeps the arm64 libraries under /usr/lib/aarch64-linux-gnu of
# this very root; programs of the build machine (pkg-config, the test
# discovery's emulator) still come from it too.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Test discovery and ctest run the test programs through the emulator. It
# takes the arm64 C library that multiarch installed, the one the other
# arm64 libraries were built with: given the cross compiler's copy instead
# (-L /usr/aarch64-linux-gnu), whose loader is of another build, a program
# hung as it started its first thread.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
