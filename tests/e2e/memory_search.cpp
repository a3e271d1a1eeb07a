/*
 * Lists the process's readable and writable mappings, then reads each one through /proc/self/mem
 * in chunks and looks for the parts standing one right after the other. Reads overlap by one byte
 * less than the pattern, so a match across a chunk border is found, and found once. The read
 * buffer has a mapping of its own, which the search skips; otherwise it would report the copies it
 * has just made.
 */
#include "memory_search.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace glyphdeck::host {
namespace {

// Reservations larger than this are the sanitizers' shadow memory, never a heap or a stack.
constexpr std::uintptr_t kLargestMapping = std::uintptr_t{1} << 30;
constexpr size_t kChunk = size_t{1} << 20;

struct Mapping {
    std::uintptr_t begin;
    std::uintptr_t end;
    std::string name;
};

std::vector<Mapping> writableMappings() {
    std::vector<Mapping> mappings;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        char permissions[5] = {};
        int nameAt = 0;
        // The starred fields and %n do not add to the result, so 3 means that both addresses and
        // the permissions were read. The %n stores the offset at which the name begins.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %*s %*s %*s %n", &begin, &end, permissions, &nameAt) < 3)
            continue;
        if (permissions[0] != 'r' || permissions[1] != 'w' || end - begin > kLargestMapping)
            continue;
        mappings.push_back({begin, end, nameAt > 0 ? line.substr(static_cast<size_t>(nameAt)) : ""});
    }
    return mappings;
}

bool partsAt(const char* at, const char* end, const std::vector<std::string_view>& parts) {
    for (const std::string_view part : parts) {
        // The length is compared first, so memcmp never reads past the end and a pattern cut off
        // there is no match.
        if (static_cast<size_t>(end - at) < part.size() || std::memcmp(at, part.data(), part.size()) != 0)
            return false;
        at += part.size();
    }
    return true;
}

// A buffer outside the heap, so that the search neither reads itself nor moves what it looks at.
class ScanBuffer {
  public:
    explicit ScanBuffer(size_t size) : size_(size) {
        data_ = static_cast<char*>(
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (data_ == MAP_FAILED)
            throw std::runtime_error("cannot map a scan buffer");
    }
    ~ScanBuffer() { munmap(data_, size_); }
    ScanBuffer(const ScanBuffer&) = delete;
    ScanBuffer& operator=(const ScanBuffer&) = delete;

    char* data() const { return data_; }
    bool holds(const Mapping& mapping) const {
        const auto begin = reinterpret_cast<std::uintptr_t>(data_);
        // Both ranges exclude their end, so a mapping that merely touches the buffer does not
        // count as holding it.
        return mapping.begin < begin + size_ && begin < mapping.end;
    }

  private:
    char* data_;
    size_t size_;
};

}  // namespace

std::vector<MemoryHit> findInWritableMemory(const std::vector<std::string_view>& parts) {
    size_t patternSize = 0;
    for (const std::string_view part : parts)
        patternSize += part.size();
    // Cannot wrap below zero, since the first part is required to be non-empty.
    const size_t overlap = patternSize - 1;
    const ScanBuffer buffer(kChunk + overlap);
    const int memory = open("/proc/self/mem", O_RDONLY);
    if (memory < 0)
        throw std::runtime_error("cannot open /proc/self/mem");

    std::vector<MemoryHit> hits;
    for (const Mapping& mapping : writableMappings()) {
        if (buffer.holds(mapping))
            continue;
        for (std::uintptr_t at = mapping.begin; at < mapping.end; at += kChunk) {
            const size_t wanted = std::min<std::uintptr_t>(kChunk + overlap, mapping.end - at);
            const ssize_t got = pread(memory, buffer.data(), wanted, static_cast<off_t>(at));
            if (got <= 0)
                break;  // a guard page or a mapping gone meanwhile
            const char* const end = buffer.data() + got;
            const char* from = buffer.data();
            // Matches may start only in the first kChunk bytes; the overlap is there to complete
            // them. With a 10-byte pattern, one starting at offset 1048575 ends within the 9 extra
            // bytes and is reported now, while one at 1048576 is left to the next read. After a
            // short read the limit is the number of bytes received.
            const size_t lastStart = std::min<size_t>(static_cast<size_t>(got), kChunk);
            // Only the first part is searched for; partsAt then compares all of them in place, so
            // the whole pattern is never put together for the search.
            while (const void* found =
                       memmem(from, static_cast<size_t>(end - from), parts[0].data(), parts[0].size())) {
                const char* candidate = static_cast<const char*>(found);
                if (static_cast<size_t>(candidate - buffer.data()) >= lastStart)
                    break;  // the next chunk starts there
                if (partsAt(candidate, end, parts))
                    hits.push_back(
                        {at + static_cast<std::uintptr_t>(candidate - buffer.data()), mapping.name});
                // Moves on by one byte rather than by the pattern's length, so overlapping matches
                // count: "aa" is found twice in "aaa".
                from = candidate + 1;
            }
        }
    }
    close(memory);
    return hits;
}

}  // namespace glyphdeck::host
