#include "panel/font_list_parser.h"

#include <bitset>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "panel/family_update.h"
#include "panel/font_model.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"

namespace glyphdeck {
namespace {

constexpr const char16_t* kFontStatuses[] = {u"activated",      u"deactivated", u"downloading",
                                             u"downloadFailed", u"conflict",    u"installFailed"};

bool isFontStatus(const std::u16string& text) {
    for (const char16_t* status : kFontStatuses) {
        if (text == status)
            return true;
    }
    return false;
}

// The children of properties that are read, in the order of the targets in readProperties.
constexpr std::string_view kPropertyNames[] = {
    "familyName", "fullName",   "variationName", "owner", "installState", "installStateUpdatedAt",
    "expiredAt",  "syncFontId", "familyWebId",   "fvd",   "sortOrder",    "familyURL"};
constexpr size_t kPropertyCount = std::size(kPropertyNames);

// The index of child's name in kPropertyNames, kPropertyCount when it is none of them. The agent
// writes the fields in one order, so the one after the last found is tried first.
template <class Name>
size_t propertyField(Name name, size_t expected) {
    if (expected < kPropertyCount && sameName(name, kPropertyNames[expected]))
        return expected;
    for (size_t i = 0; i < kPropertyCount; ++i) {
        if (sameName(name, kPropertyNames[i]))
            return i;
    }
    return kPropertyCount;
}

// Whether a node's name is the empty one of a text or the document.
bool unnamed(const char* name) {
    return *name == '\0';
}
bool unnamed(std::u16string_view name) {
    return name.empty();
}

// A locale entry is a locale element under properties/i18n/locales; name is the node's.
template <class Node, class Name>
bool isLocaleEntry(Node node, Name name) {
    if (!sameName(name, "locale"))
        return false;
    const Node locales = node.parent();
    const Node i18n = locales.parent();
    return hasName(locales, "locales") && hasName(i18n, "i18n") && hasName(i18n.parent(), "properties");
}

// The panel's locale as a font's locale entries are matched against it: an entry matches when its
// ianaTag equals the locale (zh_TW and zh_CN in their script forms) or the locale's language.
struct LocaleMatch {
    explicit LocaleMatch(const std::u16string& locale) : locale(locale), tag(locale) {
        const size_t underscore = locale.find(u'_');
        if (underscore != std::u16string::npos)
            language = locale.substr(0, underscore);
        if (tag == u"zh_TW")
            tag = u"zh-Hant";
        else if (tag == u"zh_CN")
            tag = u"zh-Hans";
    }

    bool matches(const std::u16string& ianaTag) const { return ianaTag == tag || ianaTag == language; }

    const std::u16string& locale;
    std::u16string tag;
    std::u16string language;
};

// font as a default Font, its storage kept.
void clearFont(Font& font) {
    for (std::u16string Font::*field : kFontFields)
        (font.*field).clear();
    font.status = kDefaultFontStatus;
}

// What a walk of one element's subtree finds: the last locale entry that matches the panel's locale,
// and whether an element named as the font list is there.
template <class Node>
struct SubtreeFacts {
    Node lastMatch;
    bool holdsList = false;
};

// Reads font elements one by one into the store. The texts of the font being read live in members
// so that their storage is reused from font to font. Node is the XML layer's node or a plain tree's.
template <class Node>
class FontListReader {
  public:
    FontListReader(FontTextReading reading, std::string_view listElement, const std::u16string& locale,
                   FontFamilyStore& store)
        : reading(reading),
          listElement(listElement),
          localeMatch(locale),
          store(store),
          lastFamily(store.end()) {}

    // Reads one font into the store. Returns whether the font's subtree holds a font list of its own,
    // whose fonts are then still to be read.
    bool intake(Node fontElement, ParseCode& code) {
        // The font is read into storage kept from font to font.
        Font& font = scratch;
        clearFont(font);
        familyName.clear();
        localizedFamilyName.clear();
        familyURL.clear();
        const Facts* facts = knownFacts(fontElement);
        holdsList = facts != nullptr && facts->holdsList;
        for (Node child = fontElement.first_child(); child; child = child.next_sibling()) {
            const auto name = child.name();
            if (sameName(name, "properties")) {
                readProperties(child, font);
                continue;
            }
            bool onlyText = false;
            if (sameName(name, "id")) {
                onlyText = readOwnChildText(child, font.id);
            } else if (sameName(name, "conflictingFontName")) {
                onlyText = readOwnChildText(child, font.conflictingFontName);
            } else if (sameName(name, "status")) {
                onlyText = readOwnChildText(child, text);
                if (isFontStatus(text))
                    font.status = text;
                if (text == u"downloadFailed")
                    code = ParseCode::DownloadFailedMet;
                else if (text == u"conflict")
                    code = ParseCode::ConflictMet;
            } else {
                onlyText = holdsOnlyText(child);
            }
            if (facts == nullptr)
                holdsList = holdsList || (onlyText ? sameName(name, listElement) : walk(child).holdsList);
        }
        storeFont(font);
        return holdsList;
    }

    // Gives every family the order its fonts arrived in. Call once, after the last font.
    void finish() {
        for (auto& [family, update] : updates)
            update.finish();
    }

  private:
    using Facts = SubtreeFacts<Node>;

    // Returns holdsOnlyText(child).
    bool readOwnChildText(Node child, std::u16string& out) {
        if (reading == FontTextReading::AsReparsed)
            return readReparsedOwnText(child, out);
        readOwnText(child, out);
        return holdsOnlyText(child);
    }

    // Each properties element sets every field it gives, a missing child giving the empty text.
    void readProperties(Node properties, Font& font) {
        logging::panel(logging::kDetail, u"Current OS Locale: %s", localeMatch.locale);
        std::u16string* const targets[kPropertyCount] = {
            &familyName,     &font.fullName,     &font.variationName,
            &font.owner,     &font.installState, &font.installStateUpdatedAt,
            &font.expiredAt, &font.syncFontId,   &font.familyWebId,
            &font.fvd,       &font.sortOrder,    &familyURL};
        for (std::u16string* target : targets)
            target->clear();
        std::bitset<kPropertyCount> seen;
        size_t expected = 0;
        const Facts* known = knownFacts(properties);
        Facts facts = known != nullptr ? *known : Facts{};
        for (Node child = properties.first_child(); child; child = child.next_sibling()) {
            const auto name = child.name();
            if (unnamed(name))
                continue;  // a text: nothing to read, nothing under it
            const size_t field = propertyField(name, expected);
            bool onlyText = false;
            if (field < kPropertyCount && !seen[field])
                onlyText = readReparsedOwnText(child, *targets[field]);
            else
                onlyText = holdsOnlyText(child);
            if (field < kPropertyCount) {
                seen.set(field);
                expected = field + 1;
            }
            // The fields hold text alone; the locale entries and any nested list are found under the
            // other children.
            if (known == nullptr && !onlyText) {
                const Facts found = walk(child);
                if (found.lastMatch)
                    facts.lastMatch = found.lastMatch;
                facts.holdsList = facts.holdsList || found.holdsList;
            }
        }
        holdsList = holdsList || facts.holdsList;
        // Only the last matching entry counts, so only its names are read.
        localizedFamilyName.clear();
        if (facts.lastMatch) {
            readReparsedOwnText(childElement(facts.lastMatch, "fullName"), text);
            if (!text.empty())
                font.fullName = text;
            readReparsedOwnText(childElement(facts.lastMatch, "familyName"), localizedFamilyName);
        }
    }

    // The facts of a font or properties element that an earlier walk passed through; null when none
    // did. Only font lists nested in a font are walked through, so a flat list keeps nothing here.
    const Facts* knownFacts(Node element) const {
        if (known.empty())
            return nullptr;
        const auto found = known.find(element.internal_object());
        return found == known.end() ? nullptr : &found->second;
    }

    // One walk over top's subtree, top included. The facts of each font and properties element under
    // top are kept as the walk leaves it, so that reading a nested font walks nothing again and a
    // font list nested to any depth costs its size.
    Facts walk(Node top) {
        struct Open {
            size_t depth;
            size_t matchesBefore;
            size_t listsBefore;
        };
        std::vector<Open> open;
        Node lastMatch;
        size_t matches = 0;
        size_t lists = 0;
        size_t depth = 0;
        Node node = top;
        for (;;) {
            const auto name = node.name();
            Node child;
            // Only elements have a name; a text holds nothing to find.
            if (!unnamed(name)) {
                if (depth > 0 && (sameName(name, "properties") || sameName(name, "font")))
                    open.push_back({depth, matches, lists});
                if (isLocaleEntry(node, name)) {
                    readReparsedOwnText(childElement(node, "ianaTag"), text);
                    if (localeMatch.matches(text)) {
                        lastMatch = node;
                        ++matches;
                    }
                } else if (sameName(name, listElement)) {
                    ++lists;
                }
                child = node.first_child();
            }
            if (child) {
                node = child;
                ++depth;
                continue;
            }
            for (;;) {
                if (!open.empty() && open.back().depth == depth) {
                    const Open& left = open.back();
                    known[node.internal_object()] = {matches > left.matchesBefore ? lastMatch : Node(),
                                                     lists > left.listsBefore};
                    open.pop_back();
                }
                if (depth == 0)
                    return {lastMatch, lists > 0};
                if (Node sibling = node.next_sibling()) {
                    node = sibling;
                    break;
                }
                node = node.parent();
                --depth;
            }
        }
    }

    // The family is updated where it is stored; a family not stored yet is stored first, under its
    // display name. Fonts of one family mostly come one after another, so the last family is tried
    // before the store is searched.
    void storeFont(Font& font) {
        const std::u16string& displayName = localizedFamilyName.empty() ? familyName : localizedFamilyName;
        if (lastFamily == store.end() || !sameFamilyKey(displayName, lastFamily->first)) {
            lastFamily = findOrAddFamily(displayName);
            lastUpdate = &updates.try_emplace(&lastFamily->second, lastFamily->second).first->second;
        } else if (!familyURL.empty()) {
            lastFamily->second.familyURL = familyURL;
        }
        FontFamily& family = lastFamily->second;
        family.updated = true;
        if (isActive(font))
            lastUpdate->update(font);
        else
            lastUpdate->remove(font.id);
        if (lastUpdate->empty())
            family.currStatus = FamilyStatus::Deactivated;
    }

    FontFamilyStore::iterator findOrAddFamily(const std::u16string& displayName) {
        auto at = store.lower_bound(displayName);
        if (at != store.end() && !store.key_comp()(displayName, at->first)) {
            if (!familyURL.empty())
                at->second.familyURL = familyURL;
            return at;
        }
        at = store.emplace_hint(at, displayName, FontFamily{});
        at->second.familyName = displayName;
        at->second.nonLocalizedName = familyName;
        at->second.familyURL = familyURL;
        return at;
    }

    const FontTextReading reading;
    const std::string_view listElement;
    const LocaleMatch localeMatch;
    FontFamilyStore& store;
    FontFamilyStore::iterator lastFamily;
    // The families this message changed, each with its update.
    std::unordered_map<FontFamily*, FamilyUpdate> updates;
    FamilyUpdate* lastUpdate = nullptr;
    std::unordered_map<const void*, Facts> known;
    // The font being read.
    std::u16string familyName;  // as received: the family's nonLocalizedName
    std::u16string localizedFamilyName;
    std::u16string familyURL;
    bool holdsList = false;
    std::u16string text;
    Font scratch;
};

}  // namespace

template <ReadableTreeNode Node>
ParseCode parseFontList(Node scope, FontMessageKind kind, FontTextReading reading,
                        const std::u16string& locale, FontFamilyStore& store) {
    const char* listElement = nullptr;
    ParseCode code = ParseCode::NothingParsed;
    switch (kind) {
        case FontMessageKind::FontsInfo:
            listElement = "fontsInfo";
            code = ParseCode::FontsParsed;
            break;
        case FontMessageKind::Push:
            listElement = "push";
            break;
        default:
            return ParseCode::NothingParsed;
    }
    if (!scope)
        return ParseCode::NothingParsed;
    FontListReader<Node> reader(reading, listElement, locale, store);
    for (Node node = scope.first_child(); node;) {
        if (!hasName(node, "font") || !hasName(node.parent(), listElement)) {
            node = nextInSubtree(node, scope);
            continue;
        }
        const bool holdsList = reader.intake(node, code);
        if (code == ParseCode::NothingParsed)
            code = ParseCode::FontsParsed;
        // A font's subtree has been read whole unless it holds a font list.
        node = holdsList ? nextInSubtree(node, scope) : nextAfterSubtree(node, scope);
    }
    reader.finish();
    return code;
}

template ParseCode parseFontList(XmlNode, FontMessageKind, FontTextReading, const std::u16string&,
                                 FontFamilyStore&);
template ParseCode parseFontList(PlainXmlNode, FontMessageKind, FontTextReading, const std::u16string&,
                                 FontFamilyStore&);

ParseCode SerifonMessageManager::parseFontsInfo(const std::u16string& text, FontMessageKind kind) {
    XmlDocument document;
    if (text.empty() || !document.loadXml(text))
        return ParseCode::NothingParsed;
    const logging::DeferredLines linesOfTheChange;
    platform::ScopedLock guard(messengerLock);
    return parseFontList(XmlNode(document.document()), kind, FontTextReading::AsParsed, locale, fontFamilies);
}

}  // namespace glyphdeck
