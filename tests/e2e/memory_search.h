// Finds byte patterns in the process's own writable memory (heap, stacks, anonymous and data
// mappings), read through /proc/self/mem so that freed or poisoned memory is read as it stands. A
// pattern is given in parts, so that the whole pattern need not exist anywhere in memory for the
// search to look for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyphdeck::host {

struct MemoryHit {
    std::uintptr_t address;
    std::string mapping;  // the mapping's name in /proc/self/maps; empty for an anonymous one
};

// Every place where the parts, one right after the other, occur. REQUIRES: parts[0] is not empty.
std::vector<MemoryHit> findInWritableMemory(const std::vector<std::string_view>& parts);

}  // namespace glyphdeck::host
