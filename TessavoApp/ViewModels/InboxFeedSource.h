#pragma once

#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"
#include "Models/ResourceBundle.h"
#include "Models/TileTradeOffer.h"
#include "ViewModels/ChangeSettling.h"

#include <functional>
#include <optional>
#include <string>

namespace tessavo {

class GameFeedback;

// What the inbox feed reads beyond the inbox and camera parts: the world its trade cards are checked against.
class InboxFeedSource {
public:
    virtual ~InboxFeedSource() = default;

    virtual Date now() const = 0;
    virtual const Clock& clock() const = 0;
    virtual ResourceBundle localResources() const = 0;
    // The tile at `at` as the engine holds it (generated on the way when it holds none yet).
    virtual HexTile tile(const HexCoordinate& at) const = 0;
    // The engine's own copy of the offer's status; none for an offer it does not hold.
    virtual std::optional<TileTradeOfferStatus> tileTradeOfferStatus(const std::string& offerID) const = 0;
    virtual GameFeedback& feedback() const = 0;

    // Calls `changed` when any of the above may read differently, while `context` lives.
    virtual ChangeLinks followInboxFeed(QObject* context, std::function<void()> changed) = 0;
};

} // namespace tessavo
