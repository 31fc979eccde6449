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

void ShareOneAllocationArena() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}
