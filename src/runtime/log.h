// The log sink every line of the library goes through: (level, "SerifonBL", tag, "", function name,
// format, arguments) to the host's log function, skipped while the host gave none. Formats are
// printf-style with %s for a UTF-16 text and %d for an int. No line may carry a credential.
//
// A host thread never calls the host while it holds the state lock, log function included: a
// handler that writes lines under the lock keeps a DeferredLines alive around the locked step, and
// its lines reach the host, in their order, once the lock is released. The worker's walk of the fonts
// store keeps one too: a log function may route a message back into the library on the calling
// thread, which must not change the store under the walk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/host_link.h"
#include "runtime/mapped_allocator.h"

namespace glyphdeck::logging {

enum Level : int { kDetail = 10, kWarning = 20, kInfo = 30, kFontFailure = 50 };

inline constexpr const char16_t* kModule = u"SerifonBL";
inline constexpr const char16_t* kPanelTag = u"GLYPHDECK";
inline constexpr const char16_t* kUiTag = u"Glyphdeck_BL";
inline constexpr const char16_t* kDispatchTag = u"AppletMessageManager";
inline constexpr const char16_t* kNoTag = u"";

inline const char16_t* logArg(const std::u16string& text) {
    return text.c_str();
}
inline const char16_t* logArg(const char16_t* text) {
    return text;
}
inline int logArg(int value) {
    return value;
}
// An enumeration's number, as %d prints it.
template <typename Enum>
requires std::is_enum_v<Enum>
inline int logArg(Enum value) {
    return static_cast<int>(value);
}

// Lines written on this thread while an instance lives wait in it, their arguments copied, and reach
// the host when release() is called or the instance ends. Tags, function names and formats are the
// library's literals, kept as they are. Nothing else may reach the host from this thread meanwhile,
// or it would come before the lines. An instance made while another lives on the thread leaves the
// lines to that one.
class DeferredLines {
  public:
    DeferredLines();
    ~DeferredLines() { release(); }
    DeferredLines(const DeferredLines&) = delete;
    DeferredLines& operator=(const DeferredLines&) = delete;

    // Writes the waiting lines to the host and writes later ones at once.
    void release();

    // The instance that keeps this thread's lines; null when they go to the host at once.
    static DeferredLines* current();

    template <typename... Args>
    void add(int level, const char16_t* tag, const char16_t* functionName, const char16_t* format,
             const Args&... args) {
        static_assert(sizeof...(Args) <= kMostArguments, "a line with more arguments than kept");
        Line line{&replay<decltype(logArg(args))...>, level, tag, functionName, format, {}};
        [[maybe_unused]] size_t i = 0;
        ((line.arguments[i++] = store(args)), ...);
        lines_.push_back(line);
    }

  private:
    static constexpr size_t kMostArguments = 4;
    static constexpr uint32_t kNullText = UINT32_MAX;

    struct Line {
        void (*replay)(HostLogFn log, const Line& line, const char16_t* texts);
        int level;
        const char16_t* tag;
        const char16_t* functionName;
        const char16_t* format;
        uint32_t arguments[kMostArguments];
    };

    // Texts are kept in one buffer, each with its terminator; a line holds their offsets.
    uint32_t store(std::u16string_view text);
    uint32_t store(const char16_t* text) {
        return text == nullptr ? kNullText : store(std::u16string_view(text));
    }
    uint32_t store(const std::u16string& text) { return store(std::u16string_view(text)); }
    static uint32_t store(int value) { return static_cast<uint32_t>(value); }
    template <typename Enum>
    requires std::is_enum_v<Enum>
    static uint32_t store(Enum value) { return store(logArg(value)); }

    static const char16_t* textAt(uint32_t offset, const char16_t* texts) {
        return offset == kNullText ? nullptr : texts + offset;
    }
    template <typename Argument>
    static Argument argumentAt(uint32_t stored, const char16_t* texts) {
        if constexpr (std::is_same_v<Argument, int>)
            return static_cast<int>(stored);
        else
            return textAt(stored, texts);
    }
    template <typename... Arguments, size_t... I>
    static void replayAll(HostLogFn log, const Line& line, [[maybe_unused]] const char16_t* texts,
                          std::index_sequence<I...>) {
        log(line.level, kModule, line.tag, u"", line.functionName, line.format,
            argumentAt<Arguments>(line.arguments[I], texts)...);
    }
    template <typename... Arguments>
    static void replay(HostLogFn log, const Line& line, const char16_t* texts) {
        replayAll<Arguments...>(log, line, texts, std::index_sequence_for<Arguments...>{});
    }

    bool active_ = false;
    // A large font list leaves lines for most of its fonts: mapped for this instance once large.
    std::vector<Line, MappedAllocator<Line>> lines_;
    MappedText texts_;
};

template <typename... Args>
void write(int level, const char16_t* tag, const char16_t* functionName, const char16_t* format,
           const Args&... args) {
    HostLogFn log = hostLog();
    if (log == nullptr)
        return;
    if (DeferredLines* deferred = DeferredLines::current())
        deferred->add(level, tag, functionName, format, args...);
    else
        log(level, kModule, tag, u"", functionName, format, logArg(args)...);
}

// A line of the panel's logic: tag "GLYPHDECK", no function name.
template <typename... Args>
void panel(int level, const char16_t* format, const Args&... args) {
    write(level, kPanelTag, u"", format, args...);
}

}  // namespace glyphdeck::logging
