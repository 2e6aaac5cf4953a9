// SPDX-License-Identifier: MIT
// Preloaded into a program to see how it copes with running out of memory:
// every allocation of more than ORVANTA_FAIL_ALLOCATIONS_OVER bytes fails,
// on the main thread when ORVANTA_FAIL_ON is "main", on any other thread
// when it is "worker". Built only for uninstrumented programs: sanitizers
// bring allocators of their own.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::size_t g_limit = 0;  // 0: nothing fails
bool g_on_worker = false;

__attribute__((constructor)) void ReadSettings() {
  if (const char* limit = std::getenv("ORVANTA_FAIL_ALLOCATIONS_OVER")) g_limit = std::strtoull(limit, nullptr, 10);
  const char* on = std::getenv("ORVANTA_FAIL_ON");
  g_on_worker = on != nullptr && std::strcmp(on, "worker") == 0;
}

bool Fails(std::size_t size) {
  if (g_limit == 0 || size <= g_limit) return false;
  const bool on_main = syscall(SYS_gettid) == getpid();
  if (on_main == g_on_worker) return false;
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return Fails(size) ? nullptr : __libc_malloc(size); }
void* calloc(std::size_t count, std::size_t size) {
  return count != 0 && Fails(count * size) ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) { return Fails(size) ? nullptr : __libc_realloc(pointer, size); }
void* memalign(std::size_t alignment, std::size_t size) {
  return Fails(size) ? nullptr : __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (Fails(size)) return ENOMEM;
  *out = __libc_memalign(alignment, size);
  return *out != nullptr ? 0 : ENOMEM;
}

}  // extern "C"
