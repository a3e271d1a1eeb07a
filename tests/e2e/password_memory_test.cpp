// The proxy passwords leave no copy in the process's memory once they are used: after sign-in, web
// links, a credentials update and sign-out, neither password is found anywhere, as UTF-16 or as
// UTF-8. The test keeps no copy of its own: the passwords exist only in parts until the test builds
// a payload, which it wipes once routed, and its host keeps nothing the library sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "glyphdeck-host/private_library.h"
#include "library_start.h"
#include "memory_search.h"

namespace glyphdeck::host {
namespace {

// A password in parts, in both encodings; it is never written whole in the test's source.
struct Password {
    std::vector<std::u16string_view> utf16;
    std::vector<std::string_view> utf8;
};

// Longer than the short-text buffers, with a letter outside ASCII.
const Password kSignInPassword{{u"Kw7-s\u00e9", u"cret-41-sign-in-", u"Pq9zL"},
                               {"Kw7-s\xC3\xA9", "cret-41-sign-in-", "Pq9zL"}};
const Password kUpdatedPassword{{u"upd8-Tz9q-", u"longer-proxy-", u"pass-Vx3"},
                                {"upd8-Tz9q-", "longer-proxy-", "pass-Vx3"}};

// What memory is searched for: the encoded password from its 17th byte on. A freed block starts
// with the allocator's own words, and a text emptied without wiping with its terminator; what
// follows stays as it was.
constexpr size_t kOverwrittenBytes = 16;

std::vector<std::string_view> after(size_t skipped, const std::vector<std::string_view>& parts) {
    std::vector<std::string_view> rest;
    for (const std::string_view part : parts) {
        const size_t skippedHere = std::min(skipped, part.size());
        skipped -= skippedHere;
        if (skippedHere < part.size())
            rest.push_back(part.substr(skippedHere));
    }
    return rest;
}
std::vector<std::string_view> utf16Searched(const Password& password) {
    std::vector<std::string_view> bytes;
    for (const std::u16string_view part : password.utf16)
        bytes.emplace_back(reinterpret_cast<const char*>(part.data()), part.size() * sizeof(char16_t));
    return after(kOverwrittenBytes, bytes);
}
std::vector<std::string_view> utf8Searched(const Password& password) {
    return after(kOverwrittenBytes, password.utf8);
}

bool carries(std::u16string_view text, const Password& password) {
    for (size_t at = text.find(password.utf16[0]); at != std::u16string_view::npos;
         at = text.find(password.utf16[0], at + 1)) {
        std::u16string_view rest = text.substr(at);
        bool whole = true;
        for (const std::u16string_view part : password.utf16) {
            whole = whole && rest.starts_with(part);
            rest.remove_prefix(whole ? part.size() : 0);
        }
        if (whole)
            return true;
    }
    return false;
}

// A payload that carries a password, reserved whole first so that it never moves, and wiped at its
// end.
class PasswordPayload {
  public:
    PasswordPayload(std::u16string_view before, const Password& password, std::u16string_view after) {
        size_t size = before.size() + after.size();
        for (const std::u16string_view part : password.utf16)
            size += part.size();
        text_.reserve(size);
        text_ += before;
        for (const std::u16string_view part : password.utf16)
            text_ += part;
        text_ += after;
    }
    ~PasswordPayload() {
        text_.resize(text_.capacity());
        explicit_bzero(text_.data(), text_.size() * sizeof(char16_t));
    }
    PasswordPayload(const PasswordPayload&) = delete;
    PasswordPayload& operator=(const PasswordPayload&) = delete;

    const char16_t* text() const { return text_.c_str(); }

  private:
    std::u16string text_;
};

// The host: it answers every jump link with the code for missing proxy credentials, so that the
// credentials update opens the link again, and counts the links that carried each password.
std::atomic<int> jumpLinksWithSignInPassword{0};
std::atomic<int> jumpLinksWithUpdatedPassword{0};

const char16_t* send(const HostMessage* message, AnswerFreeFn* outFree) {
    *outFree = nullptr;
    if (std::u16string_view(message->messageName) != u"OpenXAMJumpURL")
        return nullptr;
    const std::u16string_view payload(message->payload);
    jumpLinksWithSignInPassword += carries(payload, kSignInPassword) ? 1 : 0;
    jumpLinksWithUpdatedPassword += carries(payload, kUpdatedPassword) ? 1 : 0;
    return u"190";
}

void log(int, const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*, ...) {}

void route(const LibraryExports& library, const char16_t* name, const char16_t* payload = u"") {
    HostMessage record{};
    record.version = 4;
    record.receiverType = u"Applet";
    record.receiverId = u"Glyphdeck_BL";
    record.receiverVersion = record.receiverInstanceId = record.senderId = record.senderVersion =
        record.senderInstanceId = record.extraText = u"";
    record.messageName = name;
    record.payload = payload;
    AnswerFreeFn release = nullptr;
    const char16_t* answer = library.processMessage(&record, &release);
    if (release != nullptr)
        release(const_cast<char16_t*>(answer));
}

void signInUseAndSignOut(const LibraryExports& library) {
    {
        const PasswordPayload signIn(
            u"<SignInData><proxy-preferences><proxy-user>ann</proxy-user><proxy-password>", kSignInPassword,
            u"</proxy-password></proxy-preferences></SignInData>");
        route(library, u"SignInComplete", signIn.text());
    }
    route(library, u"HandleMessagesFromUI", u"<xmldata><action>handleFooterLinkClick</action></xmldata>");
    {
        // Opens the footer link again, with the new password.
        const PasswordPayload update(u"<proxy-preferences><proxy-password>", kUpdatedPassword,
                                     u"</proxy-password></proxy-preferences>");
        route(library, u"proxyCredentialsUpdated", update.text());
    }
    route(library, u"HandleMessagesFromUI",
          u"<xmldata><action>handleManageFontsButtonClick</action></xmldata>");
    route(library, u"SigningOut");
}

std::string describe(const std::vector<MemoryHit>& hits) {
    std::ostringstream text;
    for (const MemoryHit& hit : hits)
        text << "\n  0x" << std::hex << hit.address << " in "
             << (hit.mapping.empty() ? "an anonymous mapping" : hit.mapping);
    return text.str();
}

TEST(PasswordMemory, NoCopyOfEitherPasswordOutlivesSignOut) {
    PrivateLibrary library(GLYPHDECK_LIBRARY_PATH);
    const HostInterface host{nullptr, send, log, nullptr, nullptr};
    ASSERT_EQ(library.exports().initialize(kArguments, &host), 0);

    // Routed on a host thread that waits, its stack as the library left it, while memory is searched.
    std::promise<void> used;
    std::promise<void> searched;
    std::thread hostThread([&] {
        signInUseAndSignOut(library.exports());
        used.set_value();
        searched.get_future().wait();
    });
    used.get_future().wait();
    struct Search {
        const char* what;
        std::vector<MemoryHit> hits;
    };
    const Search searches[] = {
        {"the sign-in password in UTF-16", findInWritableMemory(utf16Searched(kSignInPassword))},
        {"the sign-in password in UTF-8", findInWritableMemory(utf8Searched(kSignInPassword))},
        {"the updated password in UTF-16", findInWritableMemory(utf16Searched(kUpdatedPassword))},
        {"the updated password in UTF-8", findInWritableMemory(utf8Searched(kUpdatedPassword))},
    };
    searched.set_value();
    hostThread.join();

    // The passwords did travel: the first link with the first, the retry and the second link with
    // the second.
    EXPECT_EQ(jumpLinksWithSignInPassword.load(), 1);
    EXPECT_EQ(jumpLinksWithUpdatedPassword.load(), 2);
    for (const Search& search : searches)
        EXPECT_TRUE(search.hits.empty()) << search.what << " is still in memory at" << describe(search.hits);

    route(library.exports(), u"ShuttingDown");
    library.exports().finalize(u"");
}

}  // namespace
}  // namespace glyphdeck::host
