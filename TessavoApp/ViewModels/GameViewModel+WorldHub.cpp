// What the World hub reads and asks of the view model: the human players and their presence, camera jumps to
// their bases and to feed events, the shard feed and its refresh, the developer unlock and the name editor.

#include "ViewModels/GameViewModel.h"

#include "Backend/SupabaseGameServiceClient.h"
#include "ViewModels/GameFeedback.h"
#include "ViewModels/PlayerPresence.h"
#include "ViewModels/ViewModelShared.h"

#include <QCollator>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <unordered_set>

namespace tessavo {

// ---- Opening the hub ---------------------------------------------------------------------------------------

void GameViewModel::openDashboard(RegionDashboardTab tab) {
    // The tab is set before the sheet shows, so the sheet appears with the requested tab already
    // chosen. The forced refresh skips the interval check, so opening the hub asks for the feed
    // even right after another fetch.
    setSelectedDashboardTab(tab);
    setIsShowingRegionSheet(true);
    refreshShardFeed(true);
}

// A raw value that matches no tab does nothing: the sheet stays as it was and no fetch starts.
void GameViewModel::openDashboard(const QString& tab) {
    if (const auto parsed = fromRawValue<RegionDashboardTab>(tab.toStdString())) openDashboard(*parsed);
}

// ---- Players and presence -----------------------------------------------------------------------------------

std::vector<PlayerState> GameViewModel::dashboardPlayers() const {
    std::vector<PlayerState> others;
    // The local player stays out of the sort and goes back in at the front. While the engine holds
    // no local player the list has only the others, because the placeholder of localPlayer() is
    // not used here.
    std::optional<PlayerState> local;
    for (const auto& [id, player] : engine_->players()) {
        if (player.isAI || engine_->isRaiderFaction(id)) continue;
        if (id == localID) {
            local = player;
        } else {
            others.push_back(player);
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names compare by locale and without case, so "anna" comes before "Bob", where a plain byte
    // comparison would put the capital first. The stable sort leaves equal names in the order the
    // engine's map gave them.
    std::stable_sort(others.begin(), others.end(), [&](const PlayerState& a, const PlayerState& b) {
        return collator.compare(QString::fromStdString(a.displayName), QString::fromStdString(b.displayName)) < 0;
    });
    std::vector<PlayerState> list;
    list.reserve(others.size() + 1);
    if (local) list.push_back(*local);
    list.insert(list.end(), others.begin(), others.end());
    return list;
}

std::int64_t GameViewModel::onlinePlayersCount() const {
    return presence::onlinePlayersCount(*engine_, now(), syncStatus_->bookkeeping().lastPlayerPullDate);
}

bool GameViewModel::isPlayerOnline(const PlayerState& player, Date at) const {
    return presence::isOnline(player.id == localID, player.lastSeenAt, at);
}

DiplomaticRelation GameViewModel::diplomaticStanding(const std::string& factionID) const {
    return engine_->diplomaticRelation(factionID);
}

bool GameViewModel::canJumpToBase(const PlayerState& player) const {
    // The tests run from the strictest down: no base, no jump; the own base only once placement is
    // over; another's base when its hex was discovered or, failing that, when its owner is a
    // coalition ally.
    if (!player.hasPlacedBase) return false;
    if (player.id == localID) return !isPlacingHomeBase_;
    if (localPlayer().discoveredCoordinates.contains(player.homeBaseCoordinate)) return true;
    return diplomaticStanding(player.id) == DiplomaticRelation::coalitionAlly;
}

void GameViewModel::flyToPlayerBase(const PlayerState& player) {
    if (!canJumpToBase(player)) return;
    setIsShowingRegionSheet(false);
    // The base's coordinate is used as it stands, on the grid of the current anchor; a feed
    // event's coordinate is global and has to be converted first.
    camera_->recenterCamera(player.homeBaseCoordinate, false);
    selection_->selectTile(player.homeBaseCoordinate);
    performTapHaptic();
}

void GameViewModel::flyToPlayerBase(const QString& playerID) {
    const auto& players = engine_->players();
    if (const auto found = players.find(playerID.toStdString()); found != players.end()) flyToPlayerBase(found->second);
}

// ---- Shard feed ---------------------------------------------------------------------------------------------

std::vector<RegionShardEvent> GameViewModel::mergedShardFeed() const {
    std::vector<RegionShardEvent> merged;
    std::unordered_set<UUID> seen;
    // The backend's echo of one of the player's own commands (it carries the command's sequence) tells again
    // what the engine's log already holds in the player's own words: the local line stands for both.
    const std::string ownID = ownRemotePlayerID();
    for (const auto& event : remoteShardFeed_) {
        const bool isOwnCommandEcho = event.payload && event.payload->contains("seqId") &&
                                      event.payload->contains("playerID") && event.payload->at("playerID") == ownID;
        // An echo is tested before its id is recorded, so dropping it cannot hide a local event
        // with the same id. For other ids held by both feeds the remote copy wins, since the
        // remote list is walked first.
        if (!isOwnCommandEcho && seen.insert(event.id).second) merged.push_back(event);
    }
    for (const auto& event : engine_->shardEventLog())
        if (seen.insert(event.id).second) merged.push_back(event);
    // Newest first; with equal timestamps the stable sort keeps remote events ahead of local ones.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const RegionShardEvent& a, const RegionShardEvent& b) { return a.timestamp > b.timestamp; });
    return merged;
}

void GameViewModel::flyToShardEvent(const RegionShardEvent& event) {
    if (!event.affectedCoordinate) return;
    setIsShowingRegionSheet(false);
    // Local hexes depend on the anchor, so the conversion is done at each flight with the anchor
    // of that moment.
    const HexCoordinate local = HexCoordinate::fromCanonicalGlobal(*event.affectedCoordinate, anchorCoordinate_);
    camera_->recenterCamera(local, false);
    selection_->selectTile(local);
    performTapHaptic();
}

void GameViewModel::flyToShardEvent(const QString& eventID) {
    const auto id = UUID::parse(eventID.toStdString());
    if (!id) return;
    for (const auto& event : mergedShardFeed())
        if (event.id == *id) return flyToShardEvent(event);
}

void GameViewModel::refreshShardFeed(bool force) {
    auto& book = syncStatus_->bookkeeping();
    const Date startedAt = now();
    if (!force && startedAt.timeIntervalSince(book.lastShardFeedFetchDate) <= shardFeedRefreshIntervalSeconds) return;
    // The time is noted before the fetch, so a failed attempt also holds back the next unforced
    // one until more than the interval has passed.
    book.lastShardFeedFetchDate = startedAt;
    const HexShardID shard = syncStatus_->connectedShardID().value_or(activeCanonicalShardID());

    // Everything the coroutine needs comes in as a parameter and is copied into its frame;
    // captures would die with this temporary lambda at the first suspension. The pointer turns
    // null if the view model goes meanwhile, and the generation is the one from before the fetch.
    // A failed fetch leaves the former feed in place.
    [](QPointer<GameViewModel> self, std::shared_ptr<SupabaseGameServiceClient> client, HexShardID shard,
       std::int64_t generation) -> QCoro::Task<void> {
        std::vector<SupabaseShardEventRow> rows;
        try {
            rows = co_await client->fetchShardEvents(shard, shardFeedReadLimit);
        } catch (const std::exception&) {
            co_return;
        }
        // A backend reset meanwhile: the old server's events do not belong in the fresh world.
        if (!self || self->syncStatus_->bookkeeping().backendResetGeneration != generation) co_return;
        std::vector<RegionShardEvent> feed;
        feed.reserve(rows.size());
        for (const auto& row : rows) feed.push_back(row.toRegionShardEvent());
        self->setRemoteShardFeed(std::move(feed));
    }(QPointer<GameViewModel>(this), serviceClient_, shard, book.backendResetGeneration);
}

// ---- Developer unlock and the name editor -------------------------------------------------------------------

void GameViewModel::unlockDeveloperMode() {
    // Unlocking again is silent: no second banner and no second haptic.
    if (isDeveloperModeUnlocked_) return;
    setIsDeveloperModeUnlocked(true);
    setStatusBanner("🛠 Developer mode unlocked");
    performTapHaptic();
}

void GameViewModel::openDisplayNameEditor() {
    // The flag is settled before the prompt shows, so the prompt never appears with the former
    // answer.
    setCanDismissDisplayNamePrompt(chosenPlayerDisplayName_.has_value());
    setIsShowingDisplayNamePrompt(true);
}

} // namespace tessavo
