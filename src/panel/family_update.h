// One font message's changes to one stored family, at a cost per font that does not grow with the
// family. updateFont and removeFont scan the family for the font and shift the fonts behind it; here
// a font is replaced where it stands and a removed one leaves a gap, the font ids are looked up
// through an index, and the count of fonts that are not deactivated is kept as fonts come and go.
// finish() then gives the family the order that updateFont's removing and appending would have
// left: the fonts the message did not touch in their order, then the others in the order of their
// last arrival. Log lines and every field end as with updateFont and removeFont.
//
// Font ids are unique within a family (updateFont keeps them so). REQUIRES: the state lock, held
// from construction to finish(), and no other change of the family meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "panel/font_model.h"

namespace glyphdeck {

class FamilyUpdate {
  public:
    explicit FamilyUpdate(FontFamily& family);

    // As updateFont(family, font). font is taken over; it is left holding the copy it replaced (or
    // nothing of worth), so that a reader can fill it again without allocating.
    void update(Font& font);
    // As removeFont(family, fontId, kFindFontIndex, DownloadingCount::adjust).
    void remove(const std::u16string& fontId);
    // Whether the family has no fonts left.
    bool empty() const { return liveFonts == 0; }
    // Closes the gaps and restores the order; the family then reads as after the same calls of
    // updateFont and removeFont. Call once, last.
    void finish();

  private:
    static constexpr size_t kNotFound = SIZE_MAX;
    static constexpr uint32_t kUntouched = 0;
    static constexpr uint32_t kRemoved = UINT32_MAX;

    size_t find(const std::u16string& fontId);
    size_t findAnywhere(const std::u16string& fontId) const;
    // Indexes the font just added at position.
    void index(size_t position);
    void indexAll();
    void insert(size_t position);
    void touch(size_t position);

    FontFamily& family;
    // Per position in fonts: kUntouched, kRemoved or the number of the font's last arrival.
    std::vector<uint32_t> arrival;
    // Every arrival, in order: (its number, the position it went to).
    std::vector<std::pair<uint32_t, uint32_t>> arrivals;
    // Open addressing from a font id to its position + 1 (0: free); only for large families, where
    // scanning costs more than the index, and built as soon as the family is one.
    std::vector<uint32_t> slots;
    size_t indexed = 0;
    // The position find() gave last (kNotFound at first, so that the first font is tried first).
    size_t lastFound = kNotFound;
    uint32_t arrivalCount = 0;
    size_t liveFonts;
    std::ptrdiff_t notDeactivated;
    bool removedAny = false;
};

}  // namespace glyphdeck
