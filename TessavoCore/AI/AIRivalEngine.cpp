#include "AI/AIRivalEngine.h"

#include "Engine/GameWorldEngine.h"
#include "Models/DiplomacyKarmaTier.h"

namespace tessavo {

namespace {

constexpr std::int64_t generousKarma = 15;

class RivalComputerFactions final : public ComputerFactions {
public:
    void takeTurns(GameWorldEngine& engine, const std::set<std::string>& excludingIDs) override {
        AIRivalEngine::processAITurn(engine, excludingIDs);
    }
    bool acceptsTileTrade(const TileTradeOffer& offer, GameWorldEngine& engine) override {
        return AIRivalEngine::evaluateTileTradeOffer(offer, engine);
    }
};

} // namespace

std::shared_ptr<ComputerFactions> AIRivalEngine::computerFactions() {
    static const auto shared = std::make_shared<RivalComputerFactions>();
    return shared;
}

bool AIRivalEngine::evaluateTileTradeOffer(const TileTradeOffer& offer, GameWorldEngine& engine) {
    const PlayerState* proposer = engine.player(offer.proposerID);
    const std::int64_t karma = proposer ? proposer->diplomacyKarma : 0;
    if (karmaTier(karma) == DiplomacyKarmaTier::tarnished) return false;

    const auto faction = engine.aiFactions().find(offer.recipientID);
    const AIArchetype archetype =
        faction != engine.aiFactions().end() ? faction->second.archetype : defaultArchetype(offer.recipientID);

    const HexTile& offeredTile = engine.tileRef(offer.offeredCoordinate);
    const std::int64_t offered =
        offeredTile.hx + offeredTile.naturalResources.totalCount() + offer.offeredResources.totalCount();
    std::int64_t requested = offer.requestedResources.totalCount();
    if (offer.requestedCoordinate) {
        const HexTile& requestedTile = engine.tileRef(*offer.requestedCoordinate);
        requested += requestedTile.hx + requestedTile.naturalResources.totalCount();
    }

    switch (archetype) {
    case AIArchetype::pragmaticMerchant:
        return offered >= requested || (karma >= generousKarma && offered + 1 >= requested);
    case AIArchetype::ambitiousConqueror:
        return offered > requested;
    case AIArchetype::defensiveHermit:
        return offered >= requested;
    case AIArchetype::raiderHorde:
        return false;
    }
    return false;
}

} // namespace tessavo
