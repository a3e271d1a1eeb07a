// Reading the font elements of one font agent message into the fonts model, straight from the parsed
// document: no subtree is serialised and parsed again, and a family is updated where it is stored.
// The result is what reading a serialised-and-reparsed copy would give, since that is what the
// font list response has always been read from.
#pragma once

#include <string>

#include "panel/font_model.h"
#include "runtime/plain_xml_tree.h"
#include "runtime/tree_walk.h"
#include "runtime/xml_document.h"

namespace glyphdeck {

// How the texts of a font element's own children (id, status, conflictingFontName) read: as parsed,
// or as after a serialise-and-parse round trip of the font list (the font list response reads its
// list that way). A font's properties always read as after a round trip.
enum class FontTextReading { AsParsed, AsReparsed };

// The parse codes of a font message.
inline constexpr int kNothingParsed = 0;
inline constexpr int kConflictMet = 1;
inline constexpr int kDownloadFailedMet = 2;
inline constexpr int kFontsParsed = 3;

// Reads every font element in scope's subtree, in document order, into store: mode 1 the font
// children of fontsInfo elements, mode 0 those of push elements. Returns the parse code: 0 for a null
// scope or another mode, else as the fonts give it (mode 1 starts at 3, mode 0 at 0). locale is the
// panel's, to pick localized names. The cost is linear in the size of the list, whatever the size of
// the families and however deep font lists nest.
// Node is XmlNode or PlainXmlNode; both read alike.
template <ReadableTreeNode Node>
int parseFontList(Node scope, int mode, FontTextReading reading, const std::u16string& locale,
                  FontFamilyStore& store);

}  // namespace glyphdeck
