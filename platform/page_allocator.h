#pragma once

#include <cstddef>
#include <new>

namespace orvanta {

// An allocator whose blocks begin on a 4096-byte page boundary.
//
// Pixel storage uses it so that two bitmaps of one size lay their rows out at
// the same offsets within a page. A copy between them at the same place then
// never has its loads trail its stores by a few bytes modulo the page size,
// which processors mistake for a dependency (stores and loads are matched by
// their low twelve address bits first) and which slows a plain copy severalfold.
template <typename T>
struct PageAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{4096};

  PageAllocator() = default;
  template <typename U>
  PageAllocator(const PageAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T), kAlignment)); }
  void deallocate(T* pointer, std::size_t) noexcept { ::operator delete(pointer, kAlignment); }

  template <typename U>
  bool operator==(const PageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace orvanta
