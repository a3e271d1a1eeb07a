// The readable transcript of a run: lines written whole from any thread (the library's worker sends
// and logs while the player writes its steps), and the wording of records and expectations.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

#include "glyphdeck-host/host_records.h"
#include "glyphdeck-host/record_filters.h"

namespace glyphdeck::host {

class Transcript {
  public:
    explicit Transcript(std::ostream& out) : out_(out) {}
    // Writes the text and a line break as one piece; thread-safe.
    void line(const std::string& text);

  private:
    std::mutex mutex_;
    std::ostream& out_;
};

std::string quoted(const std::u16string& text);
// The payload as the transcript prints it: the text of every proxy password element (the sign-in
// and proxy payloads' proxy-password, the jump link's proxyPassword) is masked, a cut-off one to the
// end of the payload, so that a transcript can be shared. Payload criteria are printed so too.
std::string printablePayload(const std::u16string& payload);
// "-> receiverType/receiverId messageName (v4, flags 0100000)", the payload and the host's answer,
// each line indented by `indent`.
std::string describeSent(const SentMessage& message, const std::string& indent);
// "log level tag/functionName: text", "-" for an empty tag or function name.
std::string describeLog(const LogLine& line);
// The criteria as attribute-like words, e.g. receiverId="Glyphdeck_UI" messageName="Init".
std::string describeFilter(const SentFilter& filter);
std::string describeFilter(const LogFilter& filter);

}  // namespace glyphdeck::host
