// SPDX-License-Identifier: MIT
// memcpy, memmove and memset as WebAssembly's bulk memory instructions.
// Emscripten's prebuilt C library copies overlapping memory a word at a time,
// and the effects move whole bitmaps within themselves (slides, pushes): the
// engine's memmove calls took most of such a frame. This file alone is
// compiled for bulk memory, where the builtins become memory.copy and
// memory.fill; the rest of the module needs no such instruction, and thread
// storage in it keeps working without atomics.
#include <stddef.h>

void* memcpy(void* restrict to, const void* restrict from, size_t bytes) { return __builtin_memcpy(to, from, bytes); }

void* memmove(void* to, const void* from, size_t bytes) { return __builtin_memmove(to, from, bytes); }

void* memset(void* to, int byte, size_t bytes) { return __builtin_memset(to, byte, bytes); }
