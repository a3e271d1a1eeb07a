// The fonts model: the fonts the font agent reports, grouped into families, in a store keyed by the
// family's display name (letter case ignored). The panel manager holds the process's one store
// under its state lock: host-thread handlers and the UI update worker share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace glyphdeck {

// A family's status as stored; the numbers are what the synced screen's log lines print.
enum class FamilyStatus : int32_t {
    Downloading = 1,
    Activated = 2,
    Failed = 3,
    Deactivated = 5,
    NotEvaluated = 6,
};

// The status of a font the agent gave no valid status for.
inline constexpr const char16_t* kDefaultFontStatus = u"deactivated";

struct Font {
    std::u16string id;
    std::u16string fullName;
    std::u16string status = kDefaultFontStatus;
    std::u16string conflictingFontName;
    std::u16string variationName;
    std::u16string sortOrder;
    std::u16string owner;
    std::u16string installState;
    std::u16string installStateUpdatedAt;
    std::u16string expiredAt;
    std::u16string syncFontId;
    std::u16string familyWebId;
    std::u16string fvd;
};

// Every field of a font, for what is done to each alike.
inline constexpr std::u16string Font::*kFontFields[] = {
    &Font::id,
    &Font::fullName,
    &Font::status,
    &Font::conflictingFontName,
    &Font::variationName,
    &Font::sortOrder,
    &Font::owner,
    &Font::installState,
    &Font::installStateUpdatedAt,
    &Font::expiredAt,
    &Font::syncFontId,
    &Font::familyWebId,
    &Font::fvd,
};

// Field by field: cheaper than the three moves of the generic swap.
inline void swap(Font& left, Font& right) noexcept {
    for (std::u16string Font::*field : kFontFields)
        (left.*field).swap(right.*field);
}

struct FontFamily {
    std::u16string familyName;
    std::u16string nonLocalizedName;
    std::u16string familyURL;
    std::vector<Font> fonts;
    // Font id to failure kind ("conflict" or "downloadFailed").
    std::map<std::u16string, std::u16string> failedFonts;
    bool updated = false;
    FamilyStatus prevStatus = FamilyStatus::NotEvaluated;
    FamilyStatus currStatus = FamilyStatus::NotEvaluated;
    int32_t downloadingCount = 0;
    bool syncedOneFont = false;
};

// Orders and matches names with only A-Z and a-z folded, as the store's keys compare.
struct CaseInsensitiveLess {
    bool operator()(const std::u16string& left, const std::u16string& right) const;
};

using FontFamilyStore = std::map<std::u16string, FontFamily, CaseInsensitiveLess>;

// True when the two names are one key of the store.
bool sameFamilyKey(const std::u16string& left, const std::u16string& right);

// Replaces the family under a key that compares equal (the key keeps its text) or inserts a copy.
// Returns 1; a null family does nothing.
int storeFontFamily(FontFamilyStore& store, const FontFamily* family);

// The index removeFont takes to look the font up by its id.
inline constexpr int kFindFontIndex = -1;
// Whether removing a font also lowers the downloading count.
enum class DownloadingCount { keep, adjust };

bool findFontIndex(const FontFamily& family, const std::u16string& fontId, int& index);
bool findDownloadingFontIndex(const FontFamily& family, const std::u16string& fontId, int& index);
// Adds the font or replaces its older copy, which moves to the end; re-evaluates the family.
void updateFont(FontFamily& family, Font font);
// Removes the font at index (kFindFontIndex: look the id up); with DownloadingCount::adjust the
// downloading count drops when a downloading copy of the id exists. Does not re-evaluate the family.
// Returns 1.
int removeFont(FontFamily& family, const std::u16string& fontId, int index, DownloadingCount count);
void setFontError(FontFamily& family, const std::u16string& fontId, const std::u16string& kind);
// Recomputes currStatus, failedFonts and syncedOneFont after font was stored in family.
void revaluateFontFamilyStatus(FontFamily& family, const Font& font);

// The steps of updateFont and removeFont, for a reader that changes a family in place
// (family_update.h). notDeactivated is the number of the family's fonts that are not deactivated.
bool isDownloading(const Font& font);
bool isActive(const Font& font);
// The downloading count as updateFont adjusts it, for font replacing a copy that was or was not
// downloading.
void countDownloading(FontFamily& family, bool hadDownloadingCopy, const Font& font);
// What removing a font does besides taking it out of fonts: its failure entry goes, and the line.
void forgetFont(FontFamily& family, const std::u16string& fontId);
void logFontUpdated(const FontFamily& family, const Font& font);
void revaluateFontFamilyStatus(FontFamily& family, const Font& font, std::ptrdiff_t notDeactivated);

}  // namespace glyphdeck
