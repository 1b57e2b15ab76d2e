// The World hub's players and their presence, the camera flights out of the hub, and the shard feed.

#include "ViewModels/WorldHubPart.h"

#include "Backend/SupabaseGameServiceClient.h"
#include "Foundation/RawEnum.h"
#include "ViewModels/PlayerPresence.h"
#include "ViewModels/QmlValues.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/ViewModelShared.h"

#include <QCollator>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <optional>
#include <unordered_set>

namespace tessavo {

WorldHubPart::WorldHubPart(std::unique_ptr<const WorldReads> world, SyncStatusPart& syncStatus, Sources sources,
                           QObject* parent)
    : QObject(parent), world_(std::move(world)), syncStatus_(syncStatus), sources_(std::move(sources)) {}

WorldHubPart::~WorldHubPart() = default;

void WorldHubPart::setIsShowingRegionSheet(bool value) {
    if (assignIfChanged(isShowingRegionSheet_, value)) emit isShowingRegionSheetChanged();
}

void WorldHubPart::setSelectedDashboardTab(RegionDashboardTab value) {
    if (assignIfChanged(selectedDashboardTab_, value)) emit selectedDashboardTabChanged();
}

void WorldHubPart::setRemoteShardFeed(std::vector<RegionShardEvent> value) {
    if (assignIfChanged(remoteShardFeed_, std::move(value))) emit remoteShardFeedChanged();
}

// ---- Opening the hub ---------------------------------------------------------------------------------------

void WorldHubPart::openDashboard(RegionDashboardTab tab) {
    // The tab is set before the sheet shows, so whatever reacts to the sheet's signal already
    // reads the right tab. The forced refresh skips the interval check, so opening the hub twice
    // within 10 seconds starts two reads.
    setSelectedDashboardTab(tab);
    setIsShowingRegionSheet(true);
    refreshShardFeed(true);
}

void WorldHubPart::openDashboard(const QString& tab) {
    if (const auto parsed = fromRawValue<RegionDashboardTab>(tab.toStdString())) openDashboard(*parsed);
}

void WorldHubPart::syncShardNow() { sources_.syncShardNow(); }

// ---- Players and presence -----------------------------------------------------------------------------------

std::vector<PlayerState> WorldHubPart::dashboardPlayers() const {
    std::vector<PlayerState> others;
    std::optional<PlayerState> local;
    for (const auto& [id, player] : world_->players()) {
        // Either test drops the entry: a raider faction is left out by its id even when its isAI
        // flag is false.
        if (player.isAI || world_->isRaiderFaction(id)) continue;
        // The local player is held apart so that the sort by name cannot move it from the head of
        // the list; if the world has none, the list is just the others.
        if (id == WorldReads::localPlayerID) {
            local = player;
        } else {
            others.push_back(player);
        }
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The players come out of a map ordered by id, and the stable sort keeps that order for names
    // the collator finds equal, so "Anna" and "anna" do not swap places between calls.
    std::stable_sort(others.begin(), others.end(), [&](const PlayerState& a, const PlayerState& b) {
        return collator.compare(QString::fromStdString(a.displayName), QString::fromStdString(b.displayName)) < 0;
    });
    std::vector<PlayerState> list;
    list.reserve(others.size() + 1);
    if (local) list.push_back(*local);
    list.insert(list.end(), others.begin(), others.end());
    return list;
}

std::int64_t WorldHubPart::onlinePlayersCount() const {
    return presence::onlinePlayersCount(*world_, sources_.now(), syncStatus_.bookkeeping().lastPlayerPullDate);
}

// The caller gives the instant, so a whole list can be judged against one clock reading. Unlike
// the count above, this passes no pull date on.
bool WorldHubPart::isPlayerOnline(const PlayerState& player, Date at) const {
    return presence::isOnline(player.id == WorldReads::localPlayerID, player.lastSeenAt, at);
}

DiplomaticRelation WorldHubPart::diplomaticStanding(const std::string& factionID) const {
    return world_->diplomaticRelation(factionID);
}

bool WorldHubPart::canJumpToBase(const PlayerState& player) const {
    // This test comes first because the checks below it assume a base. The local player is then
    // decided by the placing state alone, and scouting and diplomacy count only for others.
    if (!player.hasPlacedBase) return false;
    if (player.id == WorldReads::localPlayerID) return !sources_.isPlacingHomeBase();
    if (sources_.localPlayer().discoveredCoordinates.contains(player.homeBaseCoordinate)) return true;
    return diplomaticStanding(player.id) == DiplomaticRelation::coalitionAlly;
}

void WorldHubPart::flyToPlayerBase(const PlayerState& player) {
    // The permission check sits in this overload, and the one taking an id ends here too, so
    // neither can start a flight that canJumpToBase refuses.
    if (canJumpToBase(player)) sources_.flyFromHub(player.homeBaseCoordinate);
}

void WorldHubPart::flyToPlayerBase(const QString& playerID) {
    if (const PlayerState* player = world_->player(playerID.toStdString())) flyToPlayerBase(*player);
}

// ---- Shard feed ---------------------------------------------------------------------------------------------

std::vector<RegionShardEvent> WorldHubPart::mergedShardFeed() const {
    std::vector<RegionShardEvent> merged;
    std::unordered_set<UUID> seen;
    // The backend's echo of one of the player's own commands (it carries the command's sequence) tells again
    // what the engine's log already holds in the player's own words: the local line stands for both.
    const std::string ownID = sources_.ownRemotePlayerID();
    for (const auto& event : remoteShardFeed_) {
        // Both keys are tested before at(), which throws on a missing key. An event counts as an
        // echo only with a seqId and this device's own player id; another player's command stays
        // in the feed.
        const bool isOwnCommandEcho = event.payload && event.payload->contains("seqId") &&
                                      event.payload->contains("playerID") && event.payload->at("playerID") == ownID;
        // The echo test runs before the insert, so a skipped echo does not claim its id and a
        // local event with the same id can still be added below.
        if (!isOwnCommandEcho && seen.insert(event.id).second) merged.push_back(event);
    }
    for (const auto& event : world_->shardEventLog())
        if (seen.insert(event.id).second) merged.push_back(event);
    // Events with equal timestamps keep the order they were added in, so a remote one stays ahead
    // of a local one.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const RegionShardEvent& a, const RegionShardEvent& b) { return a.timestamp > b.timestamp; });
    return merged;
}

void WorldHubPart::flyToShardEvent(const RegionShardEvent& event) {
    if (!event.affectedCoordinate) return;
    sources_.flyFromHub(HexCoordinate::fromCanonicalGlobal(*event.affectedCoordinate, sources_.anchorCoordinate()));
}

// The engine's own log names its hexes on the local grid, so only the backend's events are brought over from the
// canonical one; converting a local hex as if canonical flies far away.
void WorldHubPart::flyToShardEvent(const QString& eventID) {
    const auto id = UUID::parse(eventID.toStdString());
    if (!id) return;
    for (const auto& event : mergedShardFeed()) {
        if (event.id != *id) continue;
        const auto& ownLog = world_->shardEventLog();
        // The whole event is compared, not just its id. When both sources hold an id, the merged
        // feed has the remote copy; if that differs from the log's entry, it takes the canonical
        // conversion.
        if (std::find(ownLog.begin(), ownLog.end(), event) == ownLog.end()) return flyToShardEvent(event);
        if (event.affectedCoordinate) sources_.flyFromHub(*event.affectedCoordinate);
        return;
    }
}

void WorldHubPart::refreshShardFeed(bool force) {
    auto& book = syncStatus_.bookkeeping();
    const Date startedAt = sources_.now();
    // The bound is inclusive: after a refresh at second 100, an unforced call at 110 is still
    // refused and one at 110.5 goes through.
    if (!force && startedAt.timeIntervalSince(book.lastShardFeedFetchDate) <= shardFeedRefreshIntervalSeconds) return;
    // Stamped before the read starts, so unforced calls made while it runs are held back, and a
    // failed read uses up the interval as well.
    book.lastShardFeedFetchDate = startedAt;
    const HexShardID shard = syncStatus_.connectedShardID().value_or(sources_.activeCanonicalShardID());

    // Everything the coroutine needs comes in as parameters, which are copied into its frame;
    // captures would die with the temporary lambda at the first suspension. The shared pointer
    // keeps this client alive through a server switch, and the QPointer turns null if the part is
    // destroyed while the read runs.
    [](QPointer<WorldHubPart> self, std::shared_ptr<SupabaseGameServiceClient> client, HexShardID shard,
       std::int64_t generation) -> QCoro::Task<void> {
        std::vector<SupabaseShardEventRow> rows;
        try {
            rows = co_await client->fetchShardEvents(shard, shardFeedReadLimit);
        } catch (const std::exception&) {
            co_return;
        }
        // A backend reset meanwhile: the old server's events do not belong in the fresh world.
        if (!self || self->syncStatus_.bookkeeping().backendResetGeneration != generation) co_return;
        // The feed is built in full and then set in one step, so views never see it half filled.
        std::vector<RegionShardEvent> feed;
        feed.reserve(rows.size());
        for (const auto& row : rows) feed.push_back(row.toRegionShardEvent());
        self->setRemoteShardFeed(std::move(feed));
    }(QPointer<WorldHubPart>(this), sources_.serviceClient(), shard, book.backendResetGeneration);
}

// ---- QML adaptors -------------------------------------------------------------------------------------------

QString WorldHubPart::qmlSelectedDashboardTab() const { return toQmlText(rawValue(selectedDashboardTab_)); }

void WorldHubPart::qmlSetSelectedDashboardTab(const QString& rawValue) {
    if (const auto tab = fromRawValue<RegionDashboardTab>(rawValue.toStdString())) setSelectedDashboardTab(*tab);
}

QVariantList WorldHubPart::qmlRemoteShardFeed() const { return toQmlList(remoteShardFeed_); }

} // namespace tessavo
