// The font lists the intake benchmarks route, and the host that routes them: one loaded copy of the
// built library, started as a host starts it, whose log lines the host formats into a buffer it keeps,
// as a host writing a log file does. Used on the benchmark's one thread.
#pragma once

#include <cstddef>
#include <string>

#include "glyphdeck-host/private_library.h"
#include "glyphdeck-host/wire_message.h"

namespace glyphdeck::bench {

// How the fonts of a list are grouped: ten fonts after one another in each family, or all in one
// family (fonts without a family name).
enum class Families { OfTen, One };

// A list as the agent writes it (plain XML), or the same list with one attribute, which the library
// takes through the XML parser.
enum class Markup { Plain, WithAttribute };

// A font list response of fonts. Round 1 changes the status of some fonts and deactivates others,
// which round 0 brings back. nested: each font's properties hold a font list with the next font.
std::u16string fontList(int fonts, Families families, int round, bool nested = false,
                        Markup markup = Markup::Plain);

host::RouteMessage fontsInfoResponse(std::u16string payload);

class Panel {
  public:
    Panel();
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    void route(const host::WireMessage& message);
    // Routes "SigningOut", which empties the store.
    void signOut();

  private:
    host::PrivateLibrary library_;
    host::WireMessage signingOut_;
    host::WireMessage shuttingDown_;
};

// Grows the host's log buffer to hold a line of units, and touches its pages, so that formatting lines
// afterwards leaves the host's own memory as it is.
void growHostLogBuffer(size_t units);

}  // namespace glyphdeck::bench
