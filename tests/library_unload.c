/* libcalvoro unloads: a program that opens it, computes on a few threads' worth of calls,
 * and closes it again, a hundred times, has nothing of it mapped after each close.
 * Usage: library_unload LIBCALVORO.so */

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "calvoro.h" /* for its constants only: the library itself is opened below */

typedef int (*compute_fn)(size_t, size_t, const double*, size_t, double*, int, size_t*);

/* Whether any mapping of this process comes from a file whose name holds `name`. */
static int mapped(const char* name) {
  char line[4096];
  int found = 0;
  FILE* maps = fopen("/proc/self/maps", "r");
  if (!maps) return -1;
  while (fgets(line, sizeof line, maps)) found |= strstr(line, name) != NULL;
  fclose(maps);
  return found;
}

int main(int argc, char** argv) {
  int round;
  if (argc != 2) return 2;
  for (round = 0; round < 100; ++round) {
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    compute_fn compute;
    double t[64], block[CALVORO_QUANTITY_COUNT * 64];
    int i;
    if (!library) {
      printf("FAIL: %s\n", dlerror());
      return 1;
    }
    *(void**)&compute = dlsym(library, "calvoro_compute");
    for (i = 0; i < 64; ++i) t[i] = 280.0 + i;
    /* 64 points take the vector loop where the CPU has one, and 3 the one-point loop. */
    if (!compute || compute(1, 2, t, 64, block, 0, NULL) != 0 ||
        compute(1, 2, t, 3, block, 0, NULL) != 0) {
      printf("FAIL: calvoro_compute in round %d\n", round);
      return 1;
    }
    if (dlclose(library) != 0) {
      printf("FAIL: dlclose: %s\n", dlerror());
      return 1;
    }
    if (mapped("libcalvoro.so") != 0) {
      printf("FAIL: libcalvoro stays mapped after dlclose, in round %d\n", round);
      return 1;
    }
  }
  printf("unload: opened, used and closed 100 times; nothing of it stays mapped\n");
  return 0;
}
