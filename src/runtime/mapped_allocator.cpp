#include "runtime/mapped_allocator.h"

#include <sys/mman.h>

namespace glyphdeck {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

// The system places a mapping where huge pages fit only when its length is a whole number of them.
// The rest of the last one is only address space until it is written.
size_t mappedLength(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

void* mapPages(size_t bytes) {
    const size_t length = mappedLength(bytes);
    void* pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    // Only advice: where huge pages are not offered, the pages are faulted in one by one.
    madvise(pages, length, MADV_HUGEPAGE);
    return pages;
}

void unmapPages(void* pages, size_t bytes) {
    munmap(pages, mappedLength(bytes));
}

}  // namespace glyphdeck
