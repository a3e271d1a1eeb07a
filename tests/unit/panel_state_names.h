// The tests' names for the panel's state values, so a row says "default off" and a rendering says
// "SyncOff" whatever the values are stored as. Only storedDefault knows how the manager keeps the
// account's default.
#pragma once

#include <string>

#include "panel/manager_state.h"
#include "panel/panel_types.h"
#include "runtime/text_utils.h"

namespace glyphdeck::testing {

// The account's default for sync: on, off, or not yet known.
enum class AccountDefault { on, off, pending };

using StoredDefault = decltype(SyncSession::defaultSyncPreference);

inline StoredDefault storedDefault(AccountDefault accountDefault) {
    switch (accountDefault) {
        case AccountDefault::on:
            return DefaultSyncPreference::On;
        case AccountDefault::off:
            return DefaultSyncPreference::Off;
        case AccountDefault::pending:
            break;
    }
    return DefaultSyncPreference::NotYetKnown;
}

// "on", "off" or "pending"; a value of none of them renders as "?".
inline std::u16string defaultName(StoredDefault stored) {
    if (stored == storedDefault(AccountDefault::on))
        return u"on";
    if (stored == storedDefault(AccountDefault::off))
        return u"off";
    if (stored == storedDefault(AccountDefault::pending))
        return u"pending";
    return u"?";
}

// The state's name; a value outside the set renders as its number.
inline std::u16string stateName(GlyphdeckState state) {
    switch (state) {
        case GlyphdeckState::Waiting:
            return u"Waiting";
        case GlyphdeckState::Welcome:
            return u"Welcome";
        case GlyphdeckState::Synced:
            return u"Synced";
        case GlyphdeckState::SyncOff:
            return u"SyncOff";
        case GlyphdeckState::DefaultSyncOff:
            return u"DefaultSyncOff";
    }
    return intToWString(static_cast<int32_t>(state));
}

}  // namespace glyphdeck::testing
