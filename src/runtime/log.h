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
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/host_link.h"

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
    ~DeferredLines();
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
        const size_t units = (textUnits(args) + ... + 0);
        Line& line = *new (allocate(sizeof(Line) + units * sizeof(char16_t))) Line{
            &replay<decltype(logArg(args))...>, level, tag, functionName, format, {}, nullptr};
        [[maybe_unused]] auto* texts = reinterpret_cast<char16_t*>(&line + 1);
        [[maybe_unused]] size_t i = 0;
        ((line.arguments[i++] = keep(args, texts)), ...);
        *(last_ == nullptr ? &first_ : &last_->next) = &line;
        last_ = &line;
    }

  private:
    static constexpr size_t kMostArguments = 4;

    // A line and, just after it, the texts of its arguments, each with its terminator. The lines of
    // an instance are blocks of storage that never move, so that a large font list's many lines are
    // kept without copying those kept before.
    struct Line {
        void (*replay)(HostLogFn log, const Line& line);
        int level;
        const char16_t* tag;
        const char16_t* functionName;
        const char16_t* format;
        uintptr_t arguments[kMostArguments];  // an int, or a text's address (null for a null text)
        Line* next;
    };
    struct Block {
        unsigned char* storage;
        size_t bytes;
    };

    // The units an argument's copy takes after its line, and the copy made there; texts advances past
    // it. A number or an enumeration is kept in the line itself.
    template <typename Value>
    static size_t textUnits(const Value&) {
        return 0;
    }
    static size_t textUnits(const char16_t* text) {
        return text == nullptr ? 0 : std::u16string_view(text).size() + 1;
    }
    static size_t textUnits(const std::u16string& text) { return text.size() + 1; }
    template <typename Value>
    static uintptr_t keep(const Value& value, char16_t*&) {
        return static_cast<uintptr_t>(static_cast<intptr_t>(logArg(value)));
    }
    static uintptr_t keep(const char16_t* text, char16_t*& texts) {
        return text == nullptr ? 0 : keep(std::u16string_view(text), texts);
    }
    static uintptr_t keep(const std::u16string& text, char16_t*& texts) {
        return keep(std::u16string_view(text), texts);
    }
    static uintptr_t keep(std::u16string_view text, char16_t*& texts);

    template <typename Argument>
    static Argument argumentAt(uintptr_t stored) {
        if constexpr (std::is_same_v<Argument, int>)
            return static_cast<int>(static_cast<intptr_t>(stored));
        else
            return reinterpret_cast<const char16_t*>(stored);
    }
    template <typename... Arguments, size_t... I>
    static void replayAll(HostLogFn log, const Line& line, std::index_sequence<I...>) {
        log(line.level, kModule, line.tag, u"", line.functionName, line.format,
            argumentAt<Arguments>(line.arguments[I])...);
    }
    template <typename... Arguments>
    static void replay(HostLogFn log, const Line& line) {
        replayAll<Arguments...>(log, line, std::index_sequence_for<Arguments...>{});
    }

    // bytes of storage aligned for a Line, in the last block or a new one.
    void* allocate(size_t bytes);
    void freeBlocks();

    bool active_ = false;
    Line* first_ = nullptr;
    Line* last_ = nullptr;
    std::vector<Block> blocks_;
    size_t used_ = 0;  // of the last block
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
