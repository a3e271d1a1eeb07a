#include "panel/font_model.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "panel/family_update.h"
#include "recording_host.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

std::u16string number(int value) {
    return toUtf16(std::to_string(value));
}

// "status 2/6 downloading 0 synced 1 fonts [a:activated b:conflict] failed {b=conflict}"
std::u16string render(const FontFamily& family) {
    std::u16string text = u"status " + number(static_cast<int>(family.currStatus)) + u"/" +
                          number(static_cast<int>(family.prevStatus)) + u" downloading " +
                          number(family.downloadingCount) + u" synced " + number(family.syncedOneFont) +
                          u" fonts [";
    for (const Font& font : family.fonts)
        text += (text.back() == u'[' ? u"" : u" ") + font.id + u":" + font.status;
    text += u"] failed {";
    for (const auto& [id, kind] : family.failedFonts)
        text += (text.back() == u'{' ? u"" : u" ") + id + u"=" + kind;
    return text + u"}";
}

Font fontOf(const std::u16string& id, const std::u16string& status) {
    Font font;
    font.id = id;
    font.fullName = u"Name " + id;
    font.status = status;
    return font;
}

class FontModelTest : public ::testing::Test {
  protected:
    // Steps separated by spaces: "a:downloading" updates font a with that status, "-a" removes font a
    // (looked up, downloading count adjusted) as the font list parser does.
    static void apply(FontFamily& family, const std::u16string& steps) {
        size_t start = 0;
        while (start < steps.size()) {
            size_t end = steps.find(u' ', start);
            if (end == std::u16string::npos)
                end = steps.size();
            const std::u16string step = steps.substr(start, end - start);
            if (step[0] == u'-') {
                removeFont(family, step.substr(1), kFindFontIndex, DownloadingCount::adjust);
            } else {
                const size_t colon = step.find(u':');
                updateFont(family, fontOf(step.substr(0, colon), step.substr(colon + 1)));
            }
            start = end + 1;
        }
    }

    std::u16string loggedLines() const {
        std::u16string text;
        for (const testing::LoggedLine& line : log.logged())
            text += line.render() + u"\n";
        return text;
    }

    testing::LogCapture log;
};

struct FamilyCase {
    const char* name;
    const char16_t* steps;
    const char16_t* family;
};

void PrintTo(const FamilyCase& c, std::ostream* os) {
    *os << c.name;
}

class FamilyStatusTest : public FontModelTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(FamilyStatusTest, FollowsTheFontsOfTheFamily) {
    FontFamily family;
    apply(family, GetParam().steps);
    EXPECT_EQ(render(family), GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FamilyStatusTest,
    ::testing::Values(
        FamilyCase{"SameIdReplacesAndMovesToTheEnd", u"a:activated b:activated a:activated",
                   u"status 2/6 downloading 0 synced 1 fonts [b:activated a:activated] failed {}"},
        FamilyCase{"DownloadingToActivatedLowersTheCount", u"a:downloading b:activated a:activated",
                   u"status 2/6 downloading 0 synced 1 fonts [b:activated a:activated] failed {}"},
        FamilyCase{"DownloadingAgainCountsOnce", u"a:downloading a:downloading",
                   u"status 1/6 downloading 1 synced 0 fonts [a:downloading] failed {}"},
        FamilyCase{"DownloadingOutweighsAFailure", u"a:downloading b:conflict",
                   u"status 1/6 downloading 1 synced 1 fonts [a:downloading b:conflict] failed {b=conflict}"},
        FamilyCase{
            "FailuresAreKeptById", u"b:downloadFailed a:conflict c:activated",
            u"status 3/6 downloading 0 synced 1 fonts [b:downloadFailed a:conflict c:activated] failed "
            u"{a=conflict b=downloadFailed}"},
        FamilyCase{"FailedFontBackActivatedLosesItsEntry", u"a:downloadFailed a:activated",
                   u"status 2/6 downloading 0 synced 1 fonts [a:activated] failed {}"},
        FamilyCase{"InstallFailedRecordsNoFailure", u"a:installFailed",
                   u"status 2/6 downloading 0 synced 1 fonts [a:installFailed] failed {}"},
        FamilyCase{
            "InstallFailedKeepsAnEarlierFailure", u"a:conflict b:installFailed",
            u"status 3/6 downloading 0 synced 1 fonts [a:conflict b:installFailed] failed {a=conflict}"},
        FamilyCase{"AllDownloadingHasSyncedNone", u"a:downloading b:downloading",
                   u"status 1/6 downloading 2 synced 0 fonts [a:downloading b:downloading] failed {}"},
        FamilyCase{"OneActivatedOfDownloadingHasSyncedOne", u"a:downloading b:downloading a:activated",
                   u"status 1/6 downloading 1 synced 1 fonts [b:downloading a:activated] failed {}"},
        // Removing does not re-evaluate: the status waits for the family's next update.
        FamilyCase{"RemovingTheOnlyFailureKeepsFailed", u"a:conflict b:activated -a",
                   u"status 3/6 downloading 0 synced 1 fonts [b:activated] failed {}"},
        FamilyCase{"RemovingTheOnlyDownloadingKeepsDownloading", u"a:downloading b:activated -a",
                   u"status 1/6 downloading 0 synced 1 fonts [b:activated] failed {}"},
        FamilyCase{"NextUpdateAfterRemovalReEvaluates", u"a:conflict b:activated -a b:activated",
                   u"status 2/6 downloading 0 synced 1 fonts [b:activated] failed {}"},
        FamilyCase{"RemovingAnUnknownIdChangesNothing", u"a:conflict -z",
                   u"status 3/6 downloading 0 synced 1 fonts [a:conflict] failed {a=conflict}"}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return info.param.name; });

TEST_F(FontModelTest, LogsFailuresUnderTheEvaluationAndEachUpdateAndRemoval) {
    FontFamily family;
    family.familyName = u"Serif";
    apply(family, u"a:conflict b:downloadFailed -a -z");
    EXPECT_EQ(
        loggedLines(),
        u"50 SerifonBL/GLYPHDECK//revaluateFontFamilyStatus The Font conflicts with another already present "
        u"on User's Machine\n"
        u"30 SerifonBL/GLYPHDECK// Updated Font Name a from family Serif with status conflict\n"
        u"50 SerifonBL/GLYPHDECK//revaluateFontFamilyStatus The Font syncing failed due to download error\n"
        u"30 SerifonBL/GLYPHDECK// Updated Font Name b from family Serif with status downloadFailed\n"
        u"30 SerifonBL/GLYPHDECK// Removing Font a from family Serif\n");
}

TEST_F(FontModelTest, RemovingWithoutAdjustingLeavesTheDownloadingCount) {
    FontFamily family;
    apply(family, u"a:downloading");
    removeFont(family, u"a", 0, DownloadingCount::keep);
    EXPECT_EQ(render(family), u"status 1/6 downloading 1 synced 0 fonts [] failed {}");
}

TEST_F(FontModelTest, RemovingByTheFontsOwnIdErasesItsFailure) {
    FontFamily family;
    apply(family, u"a:conflict b:conflict");
    removeFont(family, family.fonts[0].id, 0, DownloadingCount::adjust);
    EXPECT_EQ(render(family), u"status 3/6 downloading 0 synced 1 fonts [b:conflict] failed {b=conflict}");
}

// "key: familyName" per family, in the store's order.
std::u16string storeKeys(const FontFamilyStore& store) {
    std::u16string text;
    for (const auto& [key, family] : store)
        text +=
            key + u": " + family.familyName + u" " + number(static_cast<int>(family.fonts.size())) + u"\n";
    return text;
}

FontFamily familyNamed(const std::u16string& name, int fonts) {
    FontFamily family;
    family.familyName = name;
    for (int i = 0; i < fonts; ++i)
        family.fonts.push_back(fontOf(number(i), u"activated"));
    return family;
}

TEST_F(FontModelTest, StoreMatchesNamesIgnoringAsciiLetterCaseAndKeepsTheFirstKey) {
    FontFamilyStore store;
    const FontFamily first = familyNamed(u"Serif Pro", 1);
    const FontFamily other = familyNamed(u"SERIF pro", 2);
    const FontFamily accented = familyNamed(u"\u00C4rial", 1);
    const FontFamily accentedLower = familyNamed(u"\u00E4rial", 1);
    EXPECT_EQ(storeFontFamily(store, &first), 1);
    EXPECT_EQ(storeFontFamily(store, &other), 1);
    EXPECT_EQ(storeFontFamily(store, &accented), 1);
    EXPECT_EQ(storeFontFamily(store, &accentedLower), 1);
    EXPECT_EQ(storeFontFamily(store, nullptr), 1);
    EXPECT_EQ(storeKeys(store),
              u"Serif Pro: SERIF pro 2\n"
              u"\u00C4rial: \u00C4rial 1\n"
              u"\u00E4rial: \u00E4rial 1\n");
}

TEST_F(FontModelTest, StoreOrdersLikeTheLowerCaseNames) {
    FontFamilyStore store;
    for (const char16_t* name : {u"b", u"_x", u"A", u"Z"}) {
        const FontFamily family = familyNamed(name, 0);
        storeFontFamily(store, &family);
    }
    EXPECT_EQ(storeKeys(store), u"_x: _x 0\nA: A 0\nb: b 0\nZ: Z 0\n");
}

// One message's changes made in place, as the font list reader makes them, end as the same updates and
// removals made one by one: family and log lines alike. The family starts empty, small or indexed, and
// grows within the message past the size from which its ids are indexed and past its index's room;
// ids come again, go and come back.
TEST_F(FontModelTest, AnUpdateInPlaceEndsAsTheSameUpdatesAndRemovals) {
    const char16_t* const kStatuses[] = {u"activated", u"activated",      u"downloading",
                                         u"conflict",  u"downloadFailed", u"installFailed"};
    std::mt19937 random(11);
    const auto pick = [&random](size_t bound) {
        return static_cast<size_t>(
            std::uniform_int_distribution<int>(0, static_cast<int>(bound) - 1)(random));
    };
    for (const int stored : {0, 5, 40}) {
        FontFamily reference;
        reference.familyName = u"Serif";
        for (int i = 0; i < stored; ++i)
            updateFont(reference, fontOf(number(i), kStatuses[pick(std::size(kStatuses))]));
        FontFamily inPlace = reference;
        struct Step {
            bool removal;
            Font font;
        };
        std::vector<Step> steps;
        for (int i = 0; i < 400; ++i) {
            Font font = fontOf(number(static_cast<int>(pick(120))), kStatuses[pick(std::size(kStatuses))]);
            font.fullName += u" #" + number(i);
            steps.push_back({pick(5) == 0, font});
        }

        log.clear();
        for (const Step& step : steps) {
            if (step.removal)
                removeFont(reference, step.font.id, kFindFontIndex, DownloadingCount::adjust);
            else
                updateFont(reference, step.font);
        }
        const std::u16string expectedLines = loggedLines();
        log.clear();
        FamilyUpdate update(inPlace);
        for (Step& step : steps) {
            if (step.removal)
                update.remove(step.font.id);
            else
                update.update(step.font);
        }
        update.finish();

        std::u16string names;
        std::u16string expectedNames;
        for (size_t i = 0; i < reference.fonts.size() && i < inPlace.fonts.size(); ++i) {
            names += inPlace.fonts[i].fullName + u"\n";
            expectedNames += reference.fonts[i].fullName + u"\n";
        }
        EXPECT_EQ(render(inPlace), render(reference)) << stored;
        EXPECT_EQ(names, expectedNames) << stored;
        EXPECT_EQ(loggedLines(), expectedLines) << stored;
    }
}

}  // namespace
}  // namespace glyphdeck
