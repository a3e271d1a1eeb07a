/*
 * Keeps a family's font list, downloading count, failure entries and status in step with each
 * other as fonts are stored or removed. Storing a font settles the count against the old copy,
 * drops that copy and its failure entry, appends the new one and then derives the family status
 * from the result. Removal alone leaves the status as it was. Nothing here locks, so callers must
 * already hold whatever guards the store.
 */
#include "panel/font_model.h"

#include <algorithm>
#include <string_view>

#include "runtime/log.h"

namespace glyphdeck {
namespace {

// Characters outside A-Z pass through unchanged: u'A' (65) becomes u'a' (97), while É and é stay
// different keys.
char16_t foldAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

}  // namespace

// Compared as views: lengths first, so that most statuses differ at once. Every font of a message is
// tested several times.
bool isDownloading(const Font& font) {
    return std::u16string_view(font.status) == std::u16string_view(u"downloading");
}

// Conflicting and failed fonts count as active too; a font left at the default status does not.
bool isActive(const Font& font) {
    return std::u16string_view(font.status) != std::u16string_view(u"deactivated");
}

bool CaseInsensitiveLess::operator()(const std::u16string& left, const std::u16string& right) const {
    return std::lexicographical_compare(
        left.begin(), left.end(), right.begin(), right.end(),
        [](char16_t a, char16_t b) { return foldAsciiLetter(a) < foldAsciiLetter(b); });
}

// Must fold exactly as CaseInsensitiveLess does, or two names could match here and still be
// separate keys. Names of different length never match.
bool sameFamilyKey(const std::u16string& left, const std::u16string& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char16_t a, char16_t b) { return foldAsciiLetter(a) == foldAsciiLetter(b); });
}

int storeFontFamily(FontFamilyStore& store, const FontFamily* family) {
    if (family == nullptr)
        return 1;
    const auto found = store.find(family->familyName);
    if (found != store.end()) {
        // The whole value is replaced, counts and failure entries included. The stored familyName
        // may then differ from its key in letter case.
        found->second = *family;
    } else {
        store.emplace(family->familyName, *family);
    }
    return 1;
}

// On a miss index is left untouched; removeFont relies on this to keep its -1.
bool findFontIndex(const FontFamily& family, const std::u16string& fontId, int& index) {
    for (size_t i = 0; i < family.fonts.size(); ++i) {
        if (family.fonts[i].id == fontId) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool findDownloadingFontIndex(const FontFamily& family, const std::u16string& fontId, int& index) {
    for (size_t i = 0; i < family.fonts.size(); ++i) {
        if (family.fonts[i].id == fontId && isDownloading(family.fonts[i])) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// Call it while the older copy's state is still known. Downloading replaced by downloading changes
// nothing; downloading replaced by activated takes a count of 1 to 0.
void countDownloading(FontFamily& family, bool hadDownloadingCopy, const Font& font) {
    if (isDownloading(font) && !hadDownloadingCopy)
        ++family.downloadingCount;
    if (!isDownloading(font) && hadDownloadingCopy)
        --family.downloadingCount;
}

void forgetFont(FontFamily& family, const std::u16string& fontId) {
    family.failedFonts.erase(fontId);
    logging::panel(logging::kInfo, u"Removing Font %s from family %s", fontId, family.familyName);
}

void logFontUpdated(const FontFamily& family, const Font& font) {
    logging::panel(logging::kInfo, u"Updated Font %s from family %s with status %s", font.fullName,
                   family.familyName, font.status);
}

void updateFont(FontFamily& family, Font font) {
    int index = -1;
    countDownloading(family, findDownloadingFontIndex(family, font.id, index), font);
    // The count was settled above, while the old copy was still in the list; adjusting here as
    // well would lower it twice.
    if (findFontIndex(family, font.id, index))
        removeFont(family, font.id, index, DownloadingCount::keep);
    family.fonts.push_back(std::move(font));
    const Font& stored = family.fonts.back();
    revaluateFontFamilyStatus(family, stored);
    logFontUpdated(family, stored);
}

int removeFont(FontFamily& family, const std::u16string& fontId, int index, DownloadingCount count) {
    if (index == kFindFontIndex)
        findFontIndex(family, fontId, index);
    // Also catches an id that was not found. The sign is tested first because -1 cast to size_t
    // would be huge.
    if (index < 0 || static_cast<size_t>(index) >= family.fonts.size())
        return 1;
    int downloadingIndex = -1;
    if (count == DownloadingCount::adjust && findDownloadingFontIndex(family, fontId, downloadingIndex))
        --family.downloadingCount;
    // The font leaves last: fontId may be that font's own id.
    forgetFont(family, fontId);
    family.fonts.erase(family.fonts.begin() + index);
    return 1;
}

void setFontError(FontFamily& family, const std::u16string& fontId, const std::u16string& kind) {
    family.failedFonts[fontId] = kind;
}

void revaluateFontFamilyStatus(FontFamily& family, const Font& font, std::ptrdiff_t notDeactivated) {
    constexpr const char16_t* kFunction = u"revaluateFontFamilyStatus";
    if (font.status == u"conflict") {
        logging::write(logging::kFontFailure, logging::kPanelTag, kFunction,
                       u"The Font conflicts with another already present on User's Machine");
        family.currStatus = FamilyStatus::Failed;
        setFontError(family, font.id, u"conflict");
    } else if (font.status == u"downloadFailed") {
        logging::write(logging::kFontFailure, logging::kPanelTag, kFunction,
                       u"The Font syncing failed due to download error");
        family.currStatus = FamilyStatus::Failed;
        setFontError(family, font.id, u"downloadFailed");
    } else {
        // One good font does not clear the family: with two failure entries, a successful retry of
        // one leaves the other, and the status stays Failed.
        family.currStatus = family.failedFonts.empty() ? FamilyStatus::Activated : FamilyStatus::Failed;
    }
    // Comes last so that a running download outranks a failure; the failure entries remain for
    // later evaluations.
    if (family.downloadingCount > 0)
        family.currStatus = FamilyStatus::Downloading;
    // With three fonts, one deactivated and two downloading, 2 equals 2 and this is false; once
    // one finishes, 1 differs from 2 and it turns true.
    family.syncedOneFont = family.downloadingCount != notDeactivated;
}

void revaluateFontFamilyStatus(FontFamily& family, const Font& font) {
    revaluateFontFamilyStatus(family, font,
                              std::count_if(family.fonts.begin(), family.fonts.end(), isActive));
}

}  // namespace glyphdeck
