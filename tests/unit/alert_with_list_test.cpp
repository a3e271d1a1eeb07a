#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "recording_host.h"
#include "runtime/alert_with_list.h"

namespace glyphdeck {
namespace {

using testing::kDeclaration;

TEST(AlertWithList, EmptyRecordWritesEveryElementInTheContainersOrder) {
    EXPECT_EQ(
        buildAlertWithListXml(AlertWithListData{}),
        std::u16string(kDeclaration) +
            u"<AlertWithList><type>modal</type><title></title><heading></heading><subHeading></subHeading>"
            u"<picture></picture><linkText></linkText><iconType>AppsError</iconType>"
            u"<onActionMessage></onActionMessage><sendViaMainThread>false</sendViaMainThread>"
            u"<context></context><ActionReceiverClientInfo><id></id><version></version>"
            u"<instanceId></instanceId></ActionReceiverClientInfo><okText></okText>"
            u"<cancelText></cancelText><tertiatyButtonText></tertiatyButtonText><messages></messages>"
            u"</AlertWithList>");
}

TEST(AlertWithList, FilledRecordWithItems) {
    AlertWithListData data;
    data.type = AlertDialogType::Float;
    data.title = u"T";
    data.heading = u"H";
    data.subHeading = u"S";
    data.picture = u"P";
    data.iconType = AlertIconType::FontsError;
    data.onActionMessage = u"ErrorDialogCallBack";
    data.context = u"<ctx a=\"1\"/>";
    data.sendViaMainThread = true;
    data.okText = u"Done";
    data.cancelText = u"C";
    data.tertiatyButtonText = u"X";
    data.linkText = u"L";
    data.clientInfo = {u"Glyphdeck_BL", u"1.0", u"inst"};
    data.messages = {{u"h1", u"s1", u"More Info", u"c1", u"m1", 2}, {u"h2 & co", u"", u"", u"", u"", 0}};
    EXPECT_EQ(
        buildAlertWithListXml(data),
        std::u16string(kDeclaration) +
            u"<AlertWithList><type>float</type><title>T</title><heading>H</heading><subHeading>S</subHeading>"
            u"<picture>P</picture><linkText>L</linkText><iconType>FontsError</iconType>"
            u"<onActionMessage>ErrorDialogCallBack</onActionMessage>"
            u"<sendViaMainThread>true</sendViaMainThread><context>&lt;ctx a=\"1\"/&gt;</context>"
            u"<ActionReceiverClientInfo><id>Glyphdeck_BL</id><version>1.0</version>"
            u"<instanceId>inst</instanceId></ActionReceiverClientInfo><okText>Done</okText>"
            u"<cancelText>C</cancelText><tertiatyButtonText>X</tertiatyButtonText><messages>"
            u"<message><heading>h1</heading><subHeading>s1</subHeading><linkText>More Info</linkText>"
            u"<iconType>warning</iconType><context>c1</context><onActionMessage>m1</onActionMessage></"
            u"message>"
            u"<message><heading>h2 &amp; co</heading><subHeading></subHeading><linkText></linkText>"
            u"<iconType>none</iconType><context></context><onActionMessage></onActionMessage></message>"
            u"</messages></AlertWithList>");
}

TEST(AlertWithList, TypeAndIconNames) {
    const std::pair<AlertDialogType, const char16_t*> dialogTypes[] = {
        {AlertDialogType::Float, u"float"},
        {AlertDialogType::Modal, u"modal"},
        {AlertDialogType::ModalNoTitle, u"modal_noTitle"},
        {AlertDialogType::ModalNoTitleFloat, u"modal_noTitle_float"},
        {AlertDialogType{-1}, u"modal"},
        {AlertDialogType{9}, u"modal"}};
    for (const auto& [type, name] : dialogTypes)
        EXPECT_EQ(alertDialogTypeName(type), name) << static_cast<int>(type);
    const std::pair<AlertIconType, const char16_t*> iconTypes[] = {{AlertIconType::AppsError, u"AppsError"},
                                                                   {AlertIconType::FontsError, u"FontsError"},
                                                                   {AlertIconType::FilesError, u"FilesError"},
                                                                   {AlertIconType{3}, u"AppsError"},
                                                                   {AlertIconType::App, u"App"},
                                                                   {AlertIconType{-7}, u"AppsError"}};
    for (const auto& [type, name] : iconTypes)
        EXPECT_EQ(alertIconTypeName(type), name) << static_cast<int>(type);
}

}  // namespace
}  // namespace glyphdeck
