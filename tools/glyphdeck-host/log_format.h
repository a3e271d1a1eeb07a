// The fake host's reading of a log line's printf-style UTF-16 format: %s takes a const char16_t*
// (null prints "(null)"), %d an int, %% is a percent; anything else is copied as it is.
// Pure function; callable from any thread.
#pragma once

#include <cstdarg>
#include <string>

namespace glyphdeck::host {

// out = the line; its storage is kept, so a logger can format every line into one buffer. Consumes
// from arguments exactly one value per %s and %d. A null format gives an empty text.
void formatLogText(std::u16string& out, const char16_t* format, std::va_list arguments);

}  // namespace glyphdeck::host
