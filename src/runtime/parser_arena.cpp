#include "runtime/parser_arena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <pugixml.hpp>

#include "runtime/mapped_allocator.h"

namespace glyphdeck {
namespace {

// What the heap aligns to, and so what the parser expects.
constexpr size_t kAlignment = alignof(std::max_align_t);

constexpr size_t alignedUp(size_t bytes) {
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

thread_local ParserArena* supplyingArena = nullptr;
thread_local ParserArena* arenasOfThisThread = nullptr;

void deallocate(void* block) {
    if (!ParserArena::holdsOnThisThread(block))
        std::free(block);
}

// Before any document of the library exists, so that every block the parser frees was allocated by
// these functions or by the heap alike.
[[maybe_unused]] const bool memoryFunctionsSet =
    (pugi::set_memory_management_functions(&ParserArena::allocate, &deallocate), true);

}  // namespace

ParserArena::Supplying::Supplying(ParserArena& arena, size_t expectedBytes) : previous_(supplyingArena) {
    arena.runBytes_ = std::max(arena.runBytes_, expectedBytes);
    supplyingArena = &arena;
}

ParserArena::Supplying::~Supplying() {
    supplyingArena = previous_;
}

void* ParserArena::allocate(size_t bytes) {
    if (supplyingArena != nullptr) {
        if (void* block = supplyingArena->bump(bytes))
            return block;
    }
    return std::malloc(bytes);
}

bool ParserArena::holdsOnThisThread(const void* block) {
    for (const ParserArena* arena = arenasOfThisThread; arena != nullptr; arena = arena->nextOnThread_) {
        if (arena->holds(block))
            return true;
    }
    return false;
}

void* ParserArena::bump(size_t bytes) {
    const size_t aligned = alignedUp(bytes);
    if (static_cast<size_t>(end_ - free_) < aligned && !mapMore(aligned))
        return nullptr;
    void* block = free_;
    free_ += aligned;
    return block;
}

bool ParserArena::mapMore(size_t bytes) {
    const size_t length = std::max({runBytes_, alignedUp(sizeof(Pages)) + bytes, kMappedFrom});
    void* mapped = nullptr;
    try {
        mapped = mapPages(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (pages_ == nullptr) {
        nextOnThread_ = arenasOfThisThread;
        arenasOfThisThread = this;
    }
    pages_ = new (mapped) Pages{pages_, length};
    free_ = static_cast<char*>(mapped) + alignedUp(sizeof(Pages));
    end_ = static_cast<char*>(mapped) + pages_->length;
    return true;
}

bool ParserArena::holds(const void* block) const {
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    for (const Pages* run = pages_; run != nullptr; run = run->next) {
        const auto start = reinterpret_cast<std::uintptr_t>(run);
        if (at >= start && at - start < run->length)
            return true;
    }
    return false;
}

void ParserArena::release() {
    if (pages_ == nullptr)
        return;
    for (ParserArena** link = &arenasOfThisThread; *link != nullptr; link = &(*link)->nextOnThread_) {
        if (*link == this) {
            *link = nextOnThread_;
            break;
        }
    }
    nextOnThread_ = nullptr;
    while (pages_ != nullptr) {
        Pages* run = pages_;
        pages_ = run->next;
        unmapPages(run, run->length);
    }
    free_ = end_ = nullptr;
    runBytes_ = 0;
}

}  // namespace glyphdeck
