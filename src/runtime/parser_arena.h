// Pages for the tree the parser builds of one large text, mapped for that document alone and
// unmapped with it, so that the system has them back at once and a fresh tree costs a few faults
// (huge pages where the system offers them), not one per page of the heap. While a holder's thread
// parses with supplyWhile, the parser's allocations on that thread are bumped from the arena; any
// other allocation of the parser, on any thread, comes from the heap as before. A block of the arena
// is freed with the arena, not one by one. The parser's memory functions are set once, when the
// library is loaded; the shared library holds its own copy of the parser, so they are the library's
// alone. An arena belongs to one thread, and it must outlive every node parsed into it: its holder
// declares it before the document.
#pragma once

#include <cstddef>

#include "runtime/mapped_allocator.h"

namespace glyphdeck {

class ParserArena {
  public:
    ParserArena() = default;
    ~ParserArena() { release(); }
    ParserArena(const ParserArena&) = delete;
    ParserArena& operator=(const ParserArena&) = delete;

    // Runs parse with the parser's allocations on this thread taken from the arena, which maps its
    // first pages for expectedBytes. Below kMappedFrom the heap serves them, as for any document.
    template <class Parse>
    auto supplyWhile(size_t expectedBytes, const Parse& parse) {
        if (expectedBytes < kMappedFrom)
            return parse();
        const Supplying supplying(*this, expectedBytes);
        return parse();
    }

    // Unmaps the pages. REQUIRES: nothing parsed into them is still in use.
    void release();

    // Whether block lies in the pages of an arena of this thread.
    static bool holdsOnThisThread(const void* block);
    // A block for the parser: from the arena this thread parses into, else from the heap.
    static void* allocate(size_t bytes);

  private:
    // The pages an arena mapped, each run headed by one of these.
    struct Pages {
        Pages* next;
        size_t length;
    };

    class Supplying {
      public:
        Supplying(ParserArena& arena, size_t expectedBytes);
        ~Supplying();
        Supplying(const Supplying&) = delete;
        Supplying& operator=(const Supplying&) = delete;

      private:
        ParserArena* previous_;
    };

    // Null when no pages could be mapped: the caller takes the block from the heap.
    void* bump(size_t bytes);
    bool mapMore(size_t bytes);
    bool holds(const void* block) const;

    Pages* pages_ = nullptr;
    char* free_ = nullptr;
    char* end_ = nullptr;
    size_t runBytes_ = 0;
    // The next arena of this thread that holds pages.
    ParserArena* nextOnThread_ = nullptr;
};

}  // namespace glyphdeck
