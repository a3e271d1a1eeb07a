// A visible panel on a RecordingHost, for the tests of the sync preference, the sync switch and the
// user context: the lifecycle fixture's wiring plus the renderings these tests compare against.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "lifecycle_fixture.h"
#include "manager_test_access.h"
#include "panel_state_names.h"
#include "runtime/applet_message.h"
#include "runtime/module_ids.h"
#include "runtime/text_utils.h"
#include "runtime/xml_document.h"

namespace glyphdeck::testing {

class SyncFixture : public LifecycleFixture {
  protected:
    void SetUp() override {
        LifecycleFixture::SetUp();
        makeVisible();
        // A font list request carries the session id; a fixed one keeps the renderings stable.
        internals(manager).service.sessionRequestId = u"{SESSION}";
    }

    // A UI module that has been sent INIT and registered its instance.
    void registerView() {
        internals(manager).view.uiInstanceIds = {u"ui-1"};
        internals(manager).view.uiInitialized = true;
    }
    void makeHidden() { host.answer(ids::kContainer, u"IsPanelHidden", u"true"); }
    // A panel that can serve a request to switch sync: the service runs, the user is signed in,
    // nothing is in flight, and sync is on or off as asked.
    enum class Sync { on, off };
    void makeServing(Sync sync = Sync::on) {
        internals(manager).service.tandrelRunning = internals(manager).session.signedIn = true;
        internals(manager).session.syncOff = sync == Sync::off;
        internals(manager).view.currentState = internals(manager).view.previousState =
            sync == Sync::off ? GlyphdeckState::SyncOff : GlyphdeckState::Synced;
        internals(manager).view.waitingForFontsInfo = false;
    }
    // What the preferences module answers a "GetValue" for key; nullopt answers null.
    void storePreference(const std::u16string& key, std::optional<std::u16string> value) {
        host.answerWhenPayloadHas(ids::kPrefs, u"GetValue", u"<key>" + key + u"</key>", std::move(value));
    }

    // A request of another process as the command centre delivers it.
    static AppletMessage statusRequest(const std::u16string& name, const std::u16string& payload = u"",
                                       const std::u16string& senderId = u"ProcA") {
        AppletMessage request;
        request.senderId = senderId;
        request.senderVersion = u"3.1";
        request.senderInstanceId = u"proc-a-9";
        request.messageName = name;
        request.payload = payload;
        return request;
    }

    // What was sent since the last call, "; "-separated: the message name and, in brackets, the
    // texts that tell its kind apart; a run of equal entries is written once with " xN". The
    // container's hidden-state questions are left out unless asked for.
    std::u16string traffic(bool withHiddenChecks = false) {
        std::vector<std::u16string> entries;
        const auto& sent = host.sent();
        if (seen > sent.size())  // the host's record was cleared
            seen = 0;
        for (; seen < sent.size(); ++seen) {
            const SentRecord& record = sent[seen];
            if (!withHiddenChecks && record.messageName == u"IsPanelHidden")
                continue;
            entries.push_back(record.messageName + detailOf(record.payload));
        }
        std::u16string text;
        for (size_t at = 0; at < entries.size();) {
            size_t run = 1;
            while (at + run < entries.size() && entries[at + run] == entries[at])
                ++run;
            text +=
                (text.empty() ? u"" : u"; ") + entries[at] + (run > 1 ? u" x" + intToWString(int(run)) : u"");
            at += run;
        }
        return text;
    }

    // The members the sync exchange decides, in one line: "syncOn" or "syncOff", the account's
    // default, the current and previous state, then "waiting", "inFlight" and "parked=N" when set,
    // e.g. "syncOff default=pending state=SyncOff/SyncOff".
    std::u16string syncState() const {
        const ManagerTestAccess state = internals(manager);
        const size_t parked = state.session.pendingSyncStatusRequests.size();
        return std::u16string(state.session.syncOff ? u"syncOff" : u"syncOn") + u" default=" +
               defaultName(state.session.defaultSyncPreference) + u" state=" +
               stateName(state.view.currentState) + u"/" + stateName(state.view.previousState) +
               (state.view.waitingForFontsInfo ? u" waiting" : u"") +
               (state.session.prefsUpdateInFlight ? u" inFlight" : u"") +
               (parked > 0 ? u" parked=" + intToWString(int(parked)) : u"");
    }

    // The text of the log lines whose text begins with one of the prefixes, "; "-separated, with
    // their level when it is not 30.
    std::u16string logLines(std::initializer_list<std::u16string_view> prefixes) const {
        std::u16string text;
        for (const LoggedLine& line : log.logged()) {
            for (const std::u16string_view prefix : prefixes) {
                if (line.text.starts_with(prefix)) {
                    text += (text.empty() ? u"" : u"; ") +
                            (line.level != 30 ? intToWString(line.level) + u" " : u"") + line.text;
                    break;
                }
            }
        }
        return text;
    }

  private:
    static std::u16string detailOf(const std::u16string& payload) {
        XmlDocument document;
        if (!document.loadXml(payload))
            return u"";
        std::u16string details;
        for (const char16_t* xpath :
             {u"//key", u"//value", u"//screen", u"//syncStatus", u"//requestId", u"//status", u"//error/@id",
              u"//eventCode", u"//fontId", u"//redirectURI"}) {
            std::u16string text;
            if (document.getNodeText(xpath, text))
                details += (details.empty() ? u"" : u" ") + text;
        }
        replaceAll(details, SerifonMessageManager::syncOnRequestId, u"syncOnId");
        replaceAll(details, SerifonMessageManager::syncOffRequestId, u"syncOffId");
        replaceAll(details, SerifonMessageManager::offlineModeRequestId, u"offlineId");
        return details.empty() ? u"" : u"(" + details + u")";
    }

    size_t seen = 0;
};

}  // namespace glyphdeck::testing
