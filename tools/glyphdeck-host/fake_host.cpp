#include "glyphdeck-host/fake_host.h"

#include <stdexcept>

namespace glyphdeck::host {

FakeHost::FakeHost(const std::string& libraryPath)
    : binding_(recorder_), interface_(fakeHostInterface()), library_(libraryPath) {}

const LibraryExports& FakeHost::exports() const {
    if (!library_.loaded())
        throw std::logic_error("the fake host's library is already unloaded");
    return library_.exports();
}

int FakeHost::initialize(const std::u16string& argsXml, InitializeOptions options) {
    interface_ = fakeHostInterface();
    if (options.nullSend)
        interface_.send = nullptr;
    if (options.nullLog)
        interface_.log = nullptr;
    return exports().initialize(options.nullArguments ? nullptr : argsXml.c_str(),
                                options.nullInterface ? nullptr : &interface_);
}

Answer FakeHost::route(const RouteMessage& message) {
    const WireMessage wire(message);
    AnswerFreeFn freeAnswer = nullptr;
    const char16_t* text = exports().processMessage(wire.record(), &freeAnswer);
    Answer answer{text != nullptr ? text : u"", text == nullptr, freeAnswer != nullptr};
    if (text != nullptr && freeAnswer != nullptr)
        freeAnswer(const_cast<char16_t*>(text));
    return answer;
}

Answer FakeHost::route(std::u16string messageName, std::u16string payload) {
    RouteMessage message;
    message.messageName = std::move(messageName);
    message.payload = std::move(payload);
    return route(message);
}

const char16_t* FakeHost::processMessageRaw(const HostMessage* message, AnswerFreeFn* outFree) {
    return exports().processMessage(message, outFree);
}

int FakeHost::finalize(const char16_t* text) {
    return exports().finalize(text);
}

}  // namespace glyphdeck::host
