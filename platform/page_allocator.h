// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <new>

#include <sys/mman.h>

namespace orvanta {

// An allocator whose blocks begin on a 4096-byte page boundary.
//
// Pixel storage uses it so that two bitmaps of one size lay their rows out at
// the same offsets within a page. A copy between them at the same place then
// never has its loads trail its stores by a few bytes modulo the page size,
// which processors mistake for a dependency (stores and loads are matched by
// their low twelve address bits first) and which slows a plain copy severalfold.
//
// Blocks of 4 MB and more (a 32-bit frame of a million pixels and more) begin
// on a 2 MB boundary and ask the kernel for huge pages: an effect that reads
// across rows, as a pivot reads the Picture along slanted lines, touches a
// new 4 KB page every pixel or two, more pages than the processor's
// translation caches hold; with 2 MB pages a 1080p frame is four of them
// (the pivots took about 15 % less time at 1920 x 1080). Where the kernel
// has huge pages switched off, the advice is simply ignored.
template <typename T>
struct PageAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{4096};
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::align_val_t kHugeAlignment{kHugePage};
  // Below two huge pages, the alignment would waste more than it gains.
  static constexpr std::size_t kLeastHugeBlock = 2 * kHugePage;

  PageAllocator() = default;
  template <typename U>
  PageAllocator(const PageAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kLeastHugeBlock) return static_cast<T*>(::operator new(bytes, kAlignment));
    void* block = ::operator new(bytes, kHugeAlignment);
    // Advice only: a refusal leaves ordinary pages, which work as well.
    madvise(block, bytes & ~(kHugePage - 1), MADV_HUGEPAGE);
    return static_cast<T*>(block);
  }
  void deallocate(T* pointer, std::size_t count) noexcept {
    ::operator delete(pointer, count * sizeof(T) < kLeastHugeBlock ? kAlignment : kHugeAlignment);
  }

  template <typename U>
  bool operator==(const PageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace orvanta
