#include "panel/family_update.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace glyphdeck {
namespace {

// Below this size a scan of the family is cheaper than building its index.
constexpr size_t kIndexedFamily = 32;

size_t hashOf(const std::u16string& id) {
    return std::hash<std::u16string_view>{}(id);
}

}  // namespace

FamilyUpdate::FamilyUpdate(FontFamily& family)
    : family(family),
      arrival(family.fonts.size(), kUntouched),
      liveFonts(family.fonts.size()),
      notDeactivated(std::count_if(family.fonts.begin(), family.fonts.end(), isActive)) {
    if (family.fonts.size() >= kIndexedFamily)
        indexAll();
}

// Every position, in their order, so that a lookup meets the first copy of an id first; the slots are
// at most half full.
void FamilyUpdate::indexAll() {
    size_t capacity = 64;
    while (capacity < 2 * family.fonts.size())
        capacity *= 2;
    slots.assign(capacity, 0);
    indexed = 0;
    for (size_t position = 0; position < family.fonts.size(); ++position)
        insert(position);
}

void FamilyUpdate::insert(size_t position) {
    const size_t mask = slots.size() - 1;
    for (size_t slot = hashOf(family.fonts[position].id) & mask;; slot = (slot + 1) & mask) {
        if (slots[slot] == 0) {
            slots[slot] = static_cast<uint32_t>(position + 1);
            ++indexed;
            return;
        }
    }
}

// A family that grows past the size where scanning costs more is indexed from then on, so that a
// family receiving many fonts in one message is not scanned for each.
void FamilyUpdate::index(size_t position) {
    if (slots.empty()) {
        if (family.fonts.size() >= kIndexedFamily)
            indexAll();
    } else if (2 * (indexed + 1) > slots.size()) {
        indexAll();
    } else {
        insert(position);
    }
}

// A list mostly gives a family's fonts in the order they are stored, so the font after the last one
// found is tried first: its id is unique among the fonts not removed, as every id is.
size_t FamilyUpdate::find(const std::u16string& fontId) {
    const size_t next = lastFound + 1;
    if (next < family.fonts.size() && arrival[next] != kRemoved && family.fonts[next].id == fontId)
        return lastFound = next;
    lastFound = findAnywhere(fontId);
    return lastFound;
}

size_t FamilyUpdate::findAnywhere(const std::u16string& fontId) const {
    if (slots.empty()) {
        for (size_t position = 0; position < family.fonts.size(); ++position) {
            if (arrival[position] != kRemoved && family.fonts[position].id == fontId)
                return position;
        }
        return kNotFound;
    }
    const size_t mask = slots.size() - 1;
    for (size_t slot = hashOf(fontId) & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        const size_t position = slots[slot] - 1;
        if (arrival[position] != kRemoved && family.fonts[position].id == fontId)
            return position;
    }
    return kNotFound;
}

void FamilyUpdate::touch(size_t position) {
    arrival[position] = ++arrivalCount;
    arrivals.emplace_back(arrivalCount, static_cast<uint32_t>(position));
}

void FamilyUpdate::update(Font& font) {
    const size_t position = find(font.id);
    const bool stored = position != kNotFound;
    countDownloading(family, stored && isDownloading(family.fonts[position]), font);
    if (stored) {
        forgetFont(family, font.id);
        if (isActive(family.fonts[position]))
            --notDeactivated;
    }
    if (isActive(font))
        ++notDeactivated;
    size_t at = position;
    if (stored) {
        swap(family.fonts[position], font);
    } else {
        at = family.fonts.size();
        family.fonts.push_back(std::move(font));
        arrival.push_back(kUntouched);
        ++liveFonts;
        index(at);
    }
    touch(at);
    const Font& current = family.fonts[at];
    revaluateFontFamilyStatus(family, current, notDeactivated);
    logFontUpdated(family, current);
}

void FamilyUpdate::remove(const std::u16string& fontId) {
    const size_t position = find(fontId);
    if (position == kNotFound)
        return;
    const Font& font = family.fonts[position];
    if (isDownloading(font))
        --family.downloadingCount;
    if (isActive(font))
        --notDeactivated;
    forgetFont(family, fontId);
    arrival[position] = kRemoved;
    --liveFonts;
    removedAny = true;
}

void FamilyUpdate::finish() {
    std::vector<uint32_t> order;
    order.reserve(liveFonts);
    for (size_t position = 0; position < arrival.size(); ++position) {
        if (arrival[position] == kUntouched)
            order.push_back(static_cast<uint32_t>(position));
    }
    for (const auto& [number, position] : arrivals) {
        if (arrival[position] == number)
            order.push_back(position);
    }
    bool inPlace = !removedAny && order.size() == family.fonts.size();
    for (size_t i = 0; inPlace && i < order.size(); ++i)
        inPlace = order[i] == i;
    if (inPlace)
        return;
    std::vector<Font> fonts;
    fonts.reserve(order.size());
    for (const uint32_t position : order)
        fonts.push_back(std::move(family.fonts[position]));
    family.fonts = std::move(fonts);
}

}  // namespace glyphdeck
