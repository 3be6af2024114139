/*
 * Sets glibc's mapping and trim thresholds through mallopt; elsewhere the call compiles to
 * nothing.
 */
#include "platform/entry/HeapTuning.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace lumbrix {

void HeapTuning::Apply() {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    mallopt(M_MMAP_THRESHOLD, MappedBlockBytes);
    mallopt(M_TRIM_THRESHOLD, TrimBytes);
#endif
}

} // namespace lumbrix
