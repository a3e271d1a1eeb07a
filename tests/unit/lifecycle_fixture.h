// A panel manager wired to a RecordingHost the way start-up wires it, but without the worker thread,
// for the lifecycle handlers' tests: a test drives the handlers alone and reads what the UI module,
// the font agent and the related applet were sent.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "manager_test_access.h"
#include "panel/font_model.h"
#include "panel/serifon_message_manager.h"
#include "panel_state_names.h"
#include "recording_host.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck::testing {

class LifecycleFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        host.answer(u"", u"GetAppletRelation",
                    u"<relation><relative_name>Crateleaf_BL</relative_name>"
                    u"<relative_version>1.0</relative_version></relation>");
        const HostInterface functions = host.hostInterface();
        manager.wire(kArgs, &functions);
    }

    // A panel the host reports visible, with font loading on for the user.
    void makeVisible() {
        internals(manager).session.fontsLoadingEnabled = true;
        host.answer(ids::kContainer, u"IsPanelHidden", u"false");
    }

    AppletMessage messageWith(const std::u16string& payload) {
        AppletMessage message;
        message.payload = payload;
        return message;
    }

    // What the UI module, the font agent and the related applet were sent since the last call, one
    // line each: receiver, message name and the part of the payload that tells the messages apart.
    std::u16string peerTraffic() {
        std::u16string lines;
        const auto& sent = host.sent();
        for (; seen < sent.size(); ++seen) {
            const SentRecord& record = sent[seen];
            if (record.receiverId != u"Glyphdeck_UI" && record.receiverId != u"TNDL" &&
                record.receiverId != u"Crateleaf_BL")
                continue;
            lines += record.receiverId + u" " + record.messageName + detailOf(record) + u"\n";
        }
        return lines;
    }

    // The view-related members, rendered for one comparison.
    std::u16string viewState() const {
        std::u16string ids;
        for (const std::u16string& id : internals(manager).view.uiInstanceIds)
            ids += u"[" + id + u"]";
        return u"state=" + stateName(internals(manager).view.currentState) + u"/" +
               stateName(internals(manager).view.previousState) + u" waiting " +
               number(internals(manager).view.waitingForFontsInfo) + u" ids " + ids + u" parse " +
               number(static_cast<int>(internals(manager).view.lastParseCode)) + u" allowed " +
               number(internals(manager).updatesAllowed.load()) + u" visible " +
               number(internals(manager).view.panelVisible) + u" inFlight " +
               number(internals(manager).session.prefsUpdateInFlight) + u" initialized " +
               number(internals(manager).view.uiInitialized) + u" fontsInfo " +
               number(internals(manager).session.fontsInfoReceived);
    }

    static std::u16string number(int value) {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    }

    RecordingHost host;
    LogCapture log;
    SerifonMessageManager manager{WorkerTiming{std::chrono::milliseconds(5), std::chrono::milliseconds(20)}};

  private:
    static std::u16string detailOf(const SentRecord& record) {
        XmlDocument payload;
        payload.loadXml(record.payload);
        std::u16string text;
        if (payload.getNodeText(u"//screen", text))
            return u" " + text;
        if (payload.getNodeText(u"//preferences/syncStatus", text)) {
            std::u16string requestId;
            payload.getNodeText(u"//requestId", requestId);
            return u" " + text + u" " + requestId;
        }
        return u"";
    }

    size_t seen = 0;
};

}  // namespace glyphdeck::testing
