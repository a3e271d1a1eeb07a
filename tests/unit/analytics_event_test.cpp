#include "runtime/analytics_event.h"

#include <gtest/gtest.h>

#include <string>

#include "recording_host.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

using testing::kArgs;
using testing::kDeclaration;
using testing::RecordingHost;
using testing::TestManager;

std::u16string declared(const std::u16string& body) {
    return kDeclaration + body;
}

std::u16string umr(const AnalyticsEvent& event) {
    return event.toUmrXml();
}

std::u16string ingest(const AnalyticsEvent& event) {
    return event.toIngestXml();
}

// The eventParam entries of a serialised event as "name=value;" in document order.
std::u16string paramList(const std::u16string& xml) {
    XmlDocument document;
    EXPECT_TRUE(document.loadXml(xml));
    int count = 0;
    std::u16string text;
    for (const XmlNode param : document.selectNodes(u"//event/eventParamData/eventParam", &count))
        text += attributeValue(param, u"name") + u"=" + nodeOwnText(param) + u";";
    return text;
}

constexpr const char16_t* kDefaults =
    u"event.workflow=Debug;event.subtype=log;event.subcategory=HXW;event.type=debug;";

AnalyticsEvent getMoreFonts() {
    AnalyticsEvent event;
    event.eventCode = u"QHXN_FONTS_GET_MORE";
    event.eventSubCode = u"NULL_SUB_CODE";
    return event;
}

TEST(AnalyticsEvent, WorkedExampleUmrForm) {
    EXPECT_EQ(umr(getMoreFonts()), declared(u"<event><eventCode>QHXN_FONTS_GET_MORE</eventCode>"
                                            u"<eventSubCode>NULL_SUB_CODE</eventSubCode>"
                                            u"<eventParamData></eventParamData></event>"));
}

TEST(AnalyticsEvent, WorkedExampleIngestForm) {
    EXPECT_EQ(ingest(getMoreFonts()),
              declared(u"<event><eventParamData>"
                       u"<eventParam name=\"hxw.event_code\">QHXN_FONTS_GET_MORE</eventParam>"
                       u"<eventParam name=\"hxw.event_subcode\">NULL_SUB_CODE</eventParam>"
                       u"<eventParam name=\"event.workflow\">Debug</eventParam>"
                       u"<eventParam name=\"event.subtype\">log</eventParam>"
                       u"<eventParam name=\"event.subcategory\">HXW</eventParam>"
                       u"<eventParam name=\"event.type\">debug</eventParam>"
                       u"</eventParamData></event>"));
}

TEST(AnalyticsEvent, EmptyEventStillWritesTheCode) {
    const AnalyticsEvent event;
    EXPECT_EQ(umr(event),
              declared(u"<event><eventCode></eventCode><eventParamData></eventParamData></event>"));
    EXPECT_EQ(paramList(ingest(event)), u"hxw.event_code=;" + std::u16string(kDefaults));
    EXPECT_NE(ingest(event).find(u"<eventParam name=\"hxw.event_code\"></eventParam>"), std::u16string::npos);
}

TEST(AnalyticsEvent, EveryFieldInItsPlace) {
    AnalyticsEvent event = getMoreFonts();
    event.userGuid = u"G";
    event.eventReqActionCode = u"R";
    event.userTID = u"T";
    event.blob = u"B";
    event.addParam(u"font", u"Serif <Bold>");
    EXPECT_EQ(umr(event),
              declared(u"<event><eventCode>QHXN_FONTS_GET_MORE</eventCode>"
                       u"<eventSubCode>NULL_SUB_CODE</eventSubCode><userGuid>G</userGuid>"
                       u"<eventReqActionCode>R</eventReqActionCode><userTID>T</userTID><blob>B</blob>"
                       u"<eventParamData><eventParam name=\"font\">Serif &lt;Bold&gt;</eventParam>"
                       u"</eventParamData></event>"));
    EXPECT_EQ(paramList(ingest(event)),
              u"hxw.font=Serif <Bold>;hxw.event_code=QHXN_FONTS_GET_MORE;"
              u"hxw.event_subcode=NULL_SUB_CODE;hxw.userGuid=G;hxw.eventReqActionCode=R;"
              u"hxw.userTID=T;hxw.blob=B;" +
                  std::u16string(kDefaults));
}

TEST(AnalyticsEvent, AddParam) {
    AnalyticsEvent event;
    EXPECT_FALSE(event.addParam(nullptr, u"v"));
    EXPECT_FALSE(event.addParam(u"k", nullptr));
    EXPECT_TRUE(event.addParam(u"k", u""));
    EXPECT_TRUE(event.addParam(u"k", u"2"));
    EXPECT_TRUE(event.addParam(u"", u"3"));
    EXPECT_EQ(paramList(umr(event)), u"k=;k=2;=3;");
    EXPECT_EQ(paramList(ingest(event)),
              u"hxw.k=;hxw.k=2;hxw.=3;hxw.event_code=;" + std::u16string(kDefaults));
    EXPECT_NE(umr(event).find(u"<eventParam name=\"k\"></eventParam>"), std::u16string::npos);
}

TEST(AnalyticsEvent, DefaultDimensionsOnlyBelowFour) {
    AnalyticsEvent event;
    event.dimensions = {{u"d1", u"1"}, {u"d2", u"2"}, {u"d3", u"3"}};
    EXPECT_EQ(paramList(ingest(event)), u"hxw.event_code=;d1=1;d2=2;d3=3;" + std::u16string(kDefaults));
    EXPECT_EQ(paramList(umr(event)), u"");
    event.dimensions.emplace_back(u"d4", u"4");
    EXPECT_EQ(paramList(ingest(event)), u"hxw.event_code=;d1=1;d2=2;d3=3;d4=4;");
}

class AnalyticsSendTest : public ::testing::Test {
  protected:
    void SetUp() override { manager.start(host, kArgs); }

    std::u16string routes() const {
        std::u16string text;
        for (const auto& record : host.sent())
            text += record.route() + u"\n";
        return text;
    }

    RecordingHost host;
    TestManager manager;
};

TEST_F(AnalyticsSendTest, PostSendsUmrThenIngestAndAnswersTheSecond) {
    host.answer(u"Analytics_CoreExt", u"qhxn.analytics.umr.sendEvent", u"first");
    host.answer(u"Analytics_CoreExt", u"qhxn.analytics.ingest.sendEvent", u"second");
    EXPECT_EQ(manager.postAnalyticsEvent(getMoreFonts()), u"second");
    EXPECT_EQ(
        routes(),
        u"v4 Applet Analytics_CoreExt/1.0/ <- Glyphdeck_BL/2.5/inst-7 qhxn.analytics.umr.sendEvent f0100000\n"
        u"v4 Applet Analytics_CoreExt/1.0/ <- Glyphdeck_BL/2.5/inst-7 qhxn.analytics.ingest.sendEvent "
        u"f0100000\n");
    EXPECT_EQ(host.sent()[0].payload, umr(getMoreFonts()));
    EXPECT_EQ(host.sent()[1].payload, ingest(getMoreFonts()));
}

TEST_F(AnalyticsSendTest, SendIsFlaggedAndWritesParametersInNameOrder) {
    manager.sendAnalyticsEvent(u"QHXN_FONTS_SYNC_INSTALL", {{u"b", u"2"}, {u"a", u"1"}});
    EXPECT_EQ(
        routes(),
        u"v4 Applet Analytics_CoreExt/1.0/ <- Glyphdeck_BL/2.5/inst-7 qhxn.analytics.umr.sendEvent f1100000\n"
        u"v4 Applet Analytics_CoreExt/1.0/ <- Glyphdeck_BL/2.5/inst-7 qhxn.analytics.ingest.sendEvent "
        u"f1100000\n");
    EXPECT_EQ(host.sent()[0].payload,
              declared(u"<event><eventCode>QHXN_FONTS_SYNC_INSTALL</eventCode><eventParamData>"
                       u"<eventParam name=\"a\">1</eventParam><eventParam name=\"b\">2</eventParam>"
                       u"</eventParamData></event>"));
    EXPECT_EQ(paramList(host.sent()[1].payload),
              u"hxw.a=1;hxw.b=2;hxw.event_code=QHXN_FONTS_SYNC_INSTALL;" + std::u16string(kDefaults));
}

TEST_F(AnalyticsSendTest, SendToAnalyticsCoreExtIsOnePlainAppletMessage) {
    host.answer(u"Analytics_CoreExt", u"qhxn.analytics.ingest.sendEvent", u"ok");
    EXPECT_EQ(manager.sendToAnalyticsCoreExt(u"qhxn.analytics.ingest.sendEvent", u"<event/>"), u"ok");
    EXPECT_EQ(routes(),
              u"v4 Applet Analytics_CoreExt/1.0/ <- Glyphdeck_BL/2.5/inst-7 qhxn.analytics.ingest.sendEvent "
              u"f0100000\n");
}

}  // namespace
}  // namespace glyphdeck
