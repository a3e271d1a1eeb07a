// Fresh GUID texts for request ids (CoCreateGuid + StringFromGUID2 on the original platform).
#pragma once

#include <string>

namespace glyphdeck::platform {

// A random (version 4) GUID in the braced upper-case form, 38 characters:
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}. Safe from any thread.
std::u16string newGuidText();

}  // namespace glyphdeck::platform
