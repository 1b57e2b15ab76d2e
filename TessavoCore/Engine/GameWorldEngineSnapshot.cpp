#include "Engine/GameWorldEngine.h"

#include <type_traits>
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

namespace {

// A field of the snapshot as restore takes it: moved out of a temporary, copied out of a kept snapshot.
template <typename Snapshot, typename Field>
decltype(auto) take(Field& field) {
    if constexpr (std::is_const_v<std::remove_reference_t<Snapshot>>)
        return static_cast<const Field&>(field);
    else
        return std::move(field);
}

} // namespace

void GameWorldEngine::restore(const GameWorldSnapshot& from) { restoreSnapshot(from); }

void GameWorldEngine::restore(GameWorldSnapshot&& from) { restoreSnapshot(std::move(from)); }

template <typename Snapshot>
void GameWorldEngine::restoreSnapshot(Snapshot&& from) {
    isRestoringSnapshot_ = true;

    hasPlacedHomeBase_ = from.hasPlacedHomeBase;
    tiles_.assign(take<Snapshot>(from.tiles));
    players_ = take<Snapshot>(from.players);
    playerResources_ = take<Snapshot>(from.playerResources);
    currentTurn_ = from.currentTurn;
    lastTurnTimestamp_ = from.lastTurnTimestamp;
    subscribedShards_ = take<Snapshot>(from.subscribedShards);
    shardEventLog_ = take<Snapshot>(from.shardEventLog);
    filteredOutOfShardEventsCount_ = from.filteredOutOfShardEventsCount;
    diplomaticRelations_ = take<Snapshot>(from.diplomaticRelations);
    pairwiseDiplomaticRelations_ = take<Snapshot>(from.pairwiseDiplomaticRelations);
    tradeRoutes_ = take<Snapshot>(from.tradeRoutes);
    alliedTroopLoans_ = take<Snapshot>(from.alliedTroopLoans);
    tileTradeOffers_ = take<Snapshot>(from.tileTradeOffers);
    aiFactions_ = take<Snapshot>(from.aiFactions);
    activeQuests_ = take<Snapshot>(from.activeQuests);

    // The holder may keep its snapshot: later ticks must not reach it.
    streamingYieldManager_ = from.streamingYieldManager ? from.streamingYieldManager->copy()
                                                        : std::make_shared<StreamingYieldManager>();

    playstyleMastery_ = take<Snapshot>(from.playstyleMastery);
    hasGrantedBuilderStartingBonus_ = from.hasGrantedBuilderStartingBonus;
    usedFreeFootholdInLatestStride_ = from.usedFreeFootholdInLatestStride;

    // A stored world never lists a coordinate twice; if one does, the later bookmark wins.
    tileBookmarks_.clear();
    for (auto& bookmark : from.tileBookmarks) {
        const auto coordinate = bookmark.coordinate;
        tileBookmarks_.insert_or_assign(coordinate, take<Snapshot>(bookmark));
    }

    // The restoring flag keeps the setter's playstyle side effects out of the way.
    if (from.onboardingState) setOnboardingState(take<Snapshot>(*from.onboardingState));
    if (!playstyleMastery_) syncPlaystyleMasteryFromOnboarding(std::nullopt);
    sanitizeTileCapacities();

    isRestoringSnapshot_ = false;
}

} // namespace tessavo
