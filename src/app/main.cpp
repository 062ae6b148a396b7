#include <cstdlib>  // says whether the C library is glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/App.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // One heap for every thread: a picture decoded on a worker and let go of
  // on the frame's thread would otherwise leave its memory in the worker's
  // heap, held there apart from the rest, for every worker.
  mallopt(M_ARENA_MAX, 1);
#endif
  return picturn::RunApp(argc, argv);
}
