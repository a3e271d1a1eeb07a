// The "ShowAlertWithList" payload: an alert dialog of the container with a list of items, and who
// receives its callbacks. Plain value records, built by the sender and serialised once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphdeck {

struct ActionReceiverClientInfo {
    std::u16string id;
    std::u16string version;
    std::u16string instanceId;
};

// One list item; an iconType other than zero shows the warning icon.
struct AlertMessage {
    std::u16string heading;
    std::u16string subHeading;
    std::u16string linkText;
    std::u16string context;
    std::u16string onActionMessage;
    int32_t iconType = 0;
};

struct AlertWithListData {
    int32_t type = 1;
    std::u16string title;
    std::u16string heading;
    std::u16string subHeading;
    std::u16string picture;
    int32_t iconType = 0;
    std::u16string onActionMessage;
    std::u16string context;
    bool sendViaMainThread = false;
    std::u16string okText;
    std::u16string cancelText;
    std::u16string tertiatyButtonText;
    std::u16string linkText;
    ActionReceiverClientInfo clientInfo;
    std::vector<AlertMessage> messages;
};

// 0 "float", 2 "modal_noTitle", 3 "modal_noTitle_float", anything else "modal".
std::u16string alertDialogTypeName(int32_t type);
// 0 "AppsError", 1 "FontsError", 2 "FilesError", 4 "App", anything else "AppsError".
std::u16string alertIconTypeName(int32_t iconType);
// The serialised AlertWithList document; every element is written, also with an empty text.
std::u16string buildAlertWithListXml(const AlertWithListData& data);

}  // namespace glyphdeck
