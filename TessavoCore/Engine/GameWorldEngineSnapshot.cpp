#include "Engine/GameWorldEngine.h"

#include <utility>

namespace tessavo {

GameWorldSnapshot GameWorldEngine::exportSnapshot(double anchorLatitude, double anchorLongitude) const {
    GameWorldSnapshot s;
    s.hasPlacedHomeBase = hasPlacedHomeBase_;
    s.anchorLatitude = anchorLatitude;
    s.anchorLongitude = anchorLongitude;
    s.tiles = tiles_.all();
    s.players = players_;
    s.playerResources = playerResources_;
    s.currentTurn = currentTurn_;
    s.lastTurnTimestamp = lastTurnTimestamp_;
    s.subscribedShards = subscribedShards_;
    s.shardEventLog = shardEventLog_;
    s.filteredOutOfShardEventsCount = filteredOutOfShardEventsCount_;
    s.diplomaticRelations = diplomaticRelations_;
    s.pairwiseDiplomaticRelations = pairwiseDiplomaticRelations_;
    s.tradeRoutes = tradeRoutes_;
    s.alliedTroopLoans = alliedTroopLoans_;
    s.tileTradeOffers = tileTradeOffers_;
    s.aiFactions = aiFactions_;
    s.activeQuests = activeQuests_;
    s.onboardingState = onboardingState_;
    s.streamingYieldManager = streamingYieldManager_->copy();
    s.playstyleMastery = playstyleMastery_;
    s.hasGrantedBuilderStartingBonus = hasGrantedBuilderStartingBonus_;
    s.usedFreeFootholdInLatestStride = usedFreeFootholdInLatestStride_;
    s.tileBookmarks = sortedTileBookmarks();
    return s;
}

void GameWorldEngine::restore(GameWorldSnapshot from) {
    isRestoringSnapshot_ = true;

    hasPlacedHomeBase_ = from.hasPlacedHomeBase;
    tiles_.assign(std::move(from.tiles));
    players_ = std::move(from.players);
    playerResources_ = std::move(from.playerResources);
    currentTurn_ = from.currentTurn;
    lastTurnTimestamp_ = from.lastTurnTimestamp;
    subscribedShards_ = std::move(from.subscribedShards);
    shardEventLog_ = std::move(from.shardEventLog);
    filteredOutOfShardEventsCount_ = from.filteredOutOfShardEventsCount;
    diplomaticRelations_ = std::move(from.diplomaticRelations);
    pairwiseDiplomaticRelations_ = std::move(from.pairwiseDiplomaticRelations);
    tradeRoutes_ = std::move(from.tradeRoutes);
    alliedTroopLoans_ = std::move(from.alliedTroopLoans);
    tileTradeOffers_ = std::move(from.tileTradeOffers);
    aiFactions_ = std::move(from.aiFactions);
    activeQuests_ = std::move(from.activeQuests);

    // The holder may keep its snapshot: later ticks must not reach it.
    streamingYieldManager_ = from.streamingYieldManager ? from.streamingYieldManager->copy()
                                                        : std::make_shared<StreamingYieldManager>();

    playstyleMastery_ = std::move(from.playstyleMastery);
    hasGrantedBuilderStartingBonus_ = from.hasGrantedBuilderStartingBonus;
    usedFreeFootholdInLatestStride_ = from.usedFreeFootholdInLatestStride;

    // A stored world never lists a coordinate twice; if one does, the later bookmark wins.
    tileBookmarks_.clear();
    for (auto& bookmark : from.tileBookmarks) {
        const auto coordinate = bookmark.coordinate;
        tileBookmarks_.insert_or_assign(coordinate, std::move(bookmark));
    }

    // The restoring flag keeps the setter's playstyle side effects out of the way.
    if (from.onboardingState) setOnboardingState(std::move(*from.onboardingState));
    if (!playstyleMastery_) syncPlaystyleMasteryFromOnboarding(std::nullopt);
    sanitizeTileCapacities();

    isRestoringSnapshot_ = false;
}

} // namespace tessavo
