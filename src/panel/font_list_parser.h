// Reading the font elements of one font agent message into the fonts model, straight from the parsed
// document: no subtree is serialised and parsed again, and a family is updated where it is stored.
// The result is what reading a serialised-and-reparsed copy would give, since that is what the
// font list response has always been read from.
#pragma once

#include <string>

#include "panel/font_model.h"
#include "panel/panel_types.h"
#include "runtime/plain_xml_tree.h"
#include "runtime/tree_walk.h"
#include "runtime/xml_document.h"

namespace glyphdeck {

// How the texts of a font element's own children (id, status, conflictingFontName) read: as parsed,
// or as after a serialise-and-parse round trip of the font list (the font list response reads its
// list that way). A font's properties always read as after a round trip.
enum class FontTextReading { AsParsed, AsReparsed };

// Reads every font element in scope's subtree, in document order, into store: for FontsInfo the font
// children of fontsInfo elements, for Push those of push elements. Returns the parse code:
// NothingParsed for a null scope or a kind without a name, else as the fonts give it (FontsInfo
// starts at FontsParsed, Push at NothingParsed). locale is the
// panel's, to pick localized names. The cost is linear in the size of the list, whatever the size of
// the families and however deep font lists nest.
// Node is XmlNode or PlainXmlNode; both read alike.
template <ReadableTreeNode Node>
ParseCode parseFontList(Node scope, FontMessageKind kind, FontTextReading reading,
                        const std::u16string& locale, FontFamilyStore& store);

}  // namespace glyphdeck
