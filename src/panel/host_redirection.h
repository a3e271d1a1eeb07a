// The host redirections of the local configuration applied to an address, so that the configuration
// can point the panel at another server. Reads the client's redirections only; safe from any thread.
#pragma once

#include <string>

#include "runtime/local_config_client.h"

namespace glyphdeck {

// url rewritten by the first rule that matches: a redirection whose from-text is the whole address
// before any "?" replaces that part; else one that names the scheme and host, or else one that names
// the host alone, replaces every occurrence of it. url unchanged when client is null, url is empty
// or nothing matches.
std::u16string applyHostRedirection(const LocalConfigClient* client, const std::u16string& url);

}  // namespace glyphdeck
