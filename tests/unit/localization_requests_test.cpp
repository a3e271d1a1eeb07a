#include "runtime/localization_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "recording_host.h"

namespace glyphdeck {
namespace {

using testing::kArgs;
using testing::kDeclaration;
using testing::LogCapture;
using testing::RecordingHost;
using testing::TestManager;

class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override { manager.start(host, kArgs); }

    std::u16string localize(std::optional<std::u16string> answer) {
        host.answer(u"LocManager_CoreExt", u"LocalizeData", std::move(answer));
        return localizeData(manager, u"$$$/QHXN/Glyphdeck/Retry=Retry");
    }

    RecordingHost host;
    LogCapture log;
    TestManager manager;
};

TEST_F(LocalizationTest, LocaleRequest) {
    host.answer(u"LocManager_CoreExt", u"GetLocaleForApplet", u"fr_FR");
    EXPECT_EQ(getLocaleForApplet(manager), u"fr_FR");
    ASSERT_EQ(host.sent().size(), 1u);
    EXPECT_EQ(host.last().route(), u"v4 Applet LocManager_CoreExt/1.0/ <- // GetLocaleForApplet f0100000");
    EXPECT_EQ(
        host.last().payload,
        kDeclaration +
            std::u16string(u"<localize><appletID>Glyphdeck_BL</appletID><appletVersion>1.0</appletVersion>"
                           u"<path>C:\\Panel\\resource\\Dictionary</path></localize>"));
    ASSERT_EQ(log.logged().size(), 2u);
    EXPECT_EQ(log.logged()[0].render(), u"10 SerifonBL/GLYPHDECK// Inside getLocaleForApplet");
    EXPECT_EQ(log.logged()[1].render(), u"30 SerifonBL/GLYPHDECK// Locale Used for applet: fr_FR");
}

TEST_F(LocalizationTest, LocaleAnswerIsTakenVerbatim) {
    const std::pair<std::optional<std::u16string>, const char16_t*> cases[] = {
        {u"", u"en_US"},
        {std::nullopt, u"en_US"},
        {u" de_DE ", u" de_DE "},
        {u"<locale>x</locale>", u"<locale>x</locale>"}};
    for (const auto& [answer, locale] : cases) {
        host.answer(u"LocManager_CoreExt", u"GetLocaleForApplet", answer);
        EXPECT_EQ(getLocaleForApplet(manager), locale);
    }
    EXPECT_EQ(log.logged()[1].text, u"Locale Used for applet: ");
}

TEST_F(LocalizationTest, LocalizeRequestCarriesTheKeyUnchanged) {
    localizeData(manager, u"$$$/QHXN/Glyphdeck/Fonts=Fonts & <More>");
    EXPECT_EQ(host.last().route(), u"v4 Applet LocManager_CoreExt/1.0/ <- // LocalizeData f0100000");
    EXPECT_EQ(
        host.last().payload,
        kDeclaration +
            std::u16string(u"<localize><appletID>Glyphdeck_BL</appletID><appletVersion>1.0</appletVersion>"
                           u"<path>C:\\Panel\\resource\\Dictionary</path><localizeData>"
                           u"<data>$$$/QHXN/Glyphdeck/Fonts=Fonts &amp; &lt;More&gt;</data>"
                           u"</localizeData></localize>"));
    EXPECT_TRUE(log.logged().empty());
}

TEST(Localization, EmptyAppletDirGivesTheBarePath) {
    RecordingHost host;
    TestManager manager;
    manager.start(host, u"<CommandLineArguments><appletID>A</appletID></CommandLineArguments>");
    localizeData(manager, u"k=v");
    EXPECT_EQ(
        host.last().payload,
        kDeclaration +
            std::u16string(u"<localize><appletID>Glyphdeck_BL</appletID><appletVersion>1.0</appletVersion>"
                           u"<path>\\resource\\Dictionary</path><localizeData><data>k=v</data>"
                           u"</localizeData></localize>"));
}

struct AnswerCase {
    std::optional<std::u16string> answer;
    const char16_t* text;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << testing::printableOrNull(c.answer);
}

class LocalizeAnswerTest : public LocalizationTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(LocalizeAnswerTest, ReadsLocalizedDataOrUndefined) {
    EXPECT_EQ(localize(GetParam().answer), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LocalizeAnswerTest,
    ::testing::Values(AnswerCase{u"<localizedData><data>Wiederholen</data></localizedData>", u"Wiederholen"},
                      AnswerCase{u"<undefined/>", u"Undefined"}, AnswerCase{u"<undefined />", u"Undefined"},
                      AnswerCase{u"<r><localizedData><data>Fonts &amp; more</data></localizedData></r>",
                                 u"Fonts & more"},
                      AnswerCase{u"<r><localizedData><data>first</data></localizedData>"
                                 u"<localizedData><data>second</data></localizedData></r>",
                                 u"first"},
                      AnswerCase{u"<localizedData><data/></localizedData>", u"Undefined"},
                      AnswerCase{u"<localizedData><other>x</other></localizedData>", u"Undefined"},
                      AnswerCase{u"Retry", u"Undefined"}, AnswerCase{u"", u"Undefined"},
                      AnswerCase{std::nullopt, u"Undefined"}));

TEST(Localization, WithoutSendFunction) {
    TestManager manager;
    const HostInterface noSend{};
    manager.initialize(kArgs, &noSend);
    EXPECT_EQ(getLocaleForApplet(manager), u"en_US");
    EXPECT_EQ(localizeData(manager, u"k=v"), u"Undefined");
}

}  // namespace
}  // namespace glyphdeck
