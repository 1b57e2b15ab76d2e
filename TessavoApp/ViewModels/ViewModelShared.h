#pragma once

#include "Engine/GameWorldEngine.h"

#include <QString>

#include <string>
#include <utility>

namespace tessavo {

// Names the view model's and the presenters' source files share.

// The engine's id of the player at this machine, as a string to compare owners and ids with.
inline const std::string localID = GameWorldEngine::localPlayerID;

// Stores `value` in `field` and says whether that changed it: a setter announces only real changes.
template <typename T>
bool assignIfChanged(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

// A key of the records handed to QML.
inline QString key(const char* name) { return QString::fromLatin1(name); }

// The banner after the server's world was reset.
inline constexpr const char* serverResetMessage = "🌐 Server reset · Choose your display name";

} // namespace tessavo
