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

// The dialog's kind, sent as its text.
enum class AlertDialogType : int32_t {
    Float = 0,
    Modal = 1,
    ModalNoTitle = 2,
    ModalNoTitleFloat = 3,
};

// The dialog's icon, sent as its text; 3 has no icon of its own and shows AppsError.
enum class AlertIconType : int32_t {
    AppsError = 0,
    FontsError = 1,
    FilesError = 2,
    App = 4,
};

struct AlertWithListData {
    AlertDialogType type = AlertDialogType::Modal;
    std::u16string title;
    std::u16string heading;
    std::u16string subHeading;
    std::u16string picture;
    AlertIconType iconType = AlertIconType::AppsError;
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

// "float", "modal_noTitle", "modal_noTitle_float"; anything else "modal".
std::u16string alertDialogTypeName(AlertDialogType type);
// "FontsError", "FilesError", "App"; anything else "AppsError".
std::u16string alertIconTypeName(AlertIconType iconType);
// The serialised AlertWithList document; every element is written, also with an empty text.
std::u16string buildAlertWithListXml(const AlertWithListData& data);

}  // namespace glyphdeck
