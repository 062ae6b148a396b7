#pragma once
// The heap allocations a benchmark program makes, counted through replaced
// global allocation functions: include it in exactly one file of the program.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
inline size_t allocations = 0;
}

// GCC pairs the inlined malloc and free across them and warns of a mismatch
// that is not there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  ++bench::allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop
