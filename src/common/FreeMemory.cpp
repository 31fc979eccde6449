#include "common/FreeMemory.h"

#include <cstdlib> // defines __GLIBC__ with the GNU C library
#ifdef __GLIBC__
#include <malloc.h>
#endif

void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void KeepLargeBuffersApart() {
#ifdef __GLIBC__
    // The C library's starting limit; setting it also stops it from moving.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
