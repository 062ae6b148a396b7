#include <cstdlib>  // says whether the C library is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/App.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Pictures, kept looks and sounds come in blocks of a quarter of a megabyte
  // and more, made and let go of as the pictures change. Each in memory of its
  // own goes back to the system once let go of, rather than staying with the
  // game among smaller blocks, which the allocator does by default once it has
  // seen one such block freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  return picturn::RunApp(argc, argv);
}
