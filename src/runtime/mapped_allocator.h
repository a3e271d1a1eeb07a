// An allocator for buffers that grow with one large payload and are released once it is read: past
// kMappedFrom bytes a buffer is pages mapped for it alone (huge pages where the system offers them,
// so that a fresh buffer costs a few faults, not one per page) and unmapped when released, so the
// system has it back at once; a smaller one comes from the heap, as any other. Stateless: any
// instance releases what another allocated. Callable from any thread.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <utility>

namespace glyphdeck {

inline constexpr size_t kMappedFrom = size_t{1} << 20;

// Pages for bytes (at least kMappedFrom), unmapped with unmapPages(pages, bytes). Throws
// std::bad_alloc when the system has none.
void* mapPages(size_t bytes);
void unmapPages(void* pages, size_t bytes);

template <class T>
struct MappedAllocator {
    using value_type = T;

    MappedAllocator() = default;
    template <class U>
    MappedAllocator(const MappedAllocator<U>&) {}

    T* allocate(size_t count) {
        const size_t bytes = count * sizeof(T);
        if (bytes < kMappedFrom)
            return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(mapPages(bytes));
    }

    void deallocate(T* storage, size_t count) {
        const size_t bytes = count * sizeof(T);
        if (bytes < kMappedFrom)
            ::operator delete(storage);
        else
            unmapPages(storage, bytes);
    }

    template <class U>
    bool operator==(const MappedAllocator<U>&) const {
        return true;
    }
};

// Bytes left uninitialised, from MappedAllocator: only what is written is ever faulted in.
class MappedBytes {
  public:
    MappedBytes() = default;
    explicit MappedBytes(size_t size) : data_(MappedAllocator<char>().allocate(size)), size_(size) {}
    ~MappedBytes() {
        if (data_ != nullptr)
            MappedAllocator<char>().deallocate(data_, size_);
    }
    MappedBytes(MappedBytes&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    MappedBytes& operator=(MappedBytes other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }

    char* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    char* data_ = nullptr;
    size_t size_ = 0;
};

using MappedText = std::basic_string<char16_t, std::char_traits<char16_t>, MappedAllocator<char16_t>>;

}  // namespace glyphdeck
