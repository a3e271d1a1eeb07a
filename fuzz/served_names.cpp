// Prints every message name the panel serves, one per line, as its own handler registration fills the
// tables: fuzz/make_corpus makes the seeds from this list, however the table spells each name. A tool
// of the source tree, never installed.
#include <iostream>
#include <string>

#include "panel/serifon_message_manager.h"
#include "runtime/handler_maps.h"
#include "runtime/utf.h"

int main() {
    glyphdeck::SerifonMessageManager manager;
    manager.registerHandlers();
    for (const std::u16string& name : glyphdeck::servedMessageNames())
        std::cout << glyphdeck::toUtf8(name) << '\n';
    return std::cout ? 0 : 1;
}
