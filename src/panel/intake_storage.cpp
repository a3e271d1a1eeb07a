#include "panel/intake_storage.h"

#include <malloc.h>

namespace glyphdeck {
namespace {

// The heap keeps what is freed for reuse, whole pages of it too; this hands those pages back.
void giveFreeHeapPagesBack() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

void IntakeStorage::keep(PlainXmlTree tree, size_t payloadUnits) {
    if (tree.storageBytes() <= kKeptIntakeStorage) {
        tree.clear();
        platform::ScopedLock guard(lock_);
        kept_ = std::move(tree);
    } else {
        // Moved out and destroyed here: a string assigned an empty one would keep its storage.
        const PlainXmlTree released = std::move(tree);
    }
    if (payloadUnits * sizeof(char16_t) > kKeptIntakeStorage)
        giveFreeHeapPagesBack();
}

}  // namespace glyphdeck
