// What the shard's realtime events do here: sync ticks pull quietly, echoes of this device's own commands
// acknowledge them, and other players' moves play as animations on this board, reach the inbox and the banner.

#include "ViewModels/ServerMultiplayerSync.h"

#include "Dispatch/GameActionDispatcher.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Foundation/Variant.h"
#include "Platform/MainThread.h"
#include "ViewModels/InboxPart.h"
#include "ViewModels/SyncStatusPart.h"
#include "ViewModels/WorldHubPart.h"

#include <charconv>
#include <exception>

namespace tessavo {

namespace {

// Incoming shard events are split into work done at once and work launched for later. The
// immediate part settles acknowledgements, records a presentation event and files an inbox item,
// while the launched part pulls players and tiles and then raises the banner. Coordinates arrive
// in the canonical global frame and are moved into this device's frame, around the host's anchor,
// before the dispatcher or the inbox gets them. Trade offers take a separate path, from the
// engine's offer list into the same inbox. Launched work checks state again when it runs, since a
// backend reset or the end of the sync may have come in between.
constexpr std::size_t inboxCapacity = 100;

// A missing payload and a missing key both give nullopt, so callers can compare the result with a
// string directly: an absent value equals no string, not even an empty one.
std::optional<std::string> payloadValue(const RegionShardEvent& event, const std::string& key) {
    if (!event.payload) return std::nullopt;
    const auto found = event.payload->find(key);
    if (found == event.payload->end()) return std::nullopt;
    return found->second;
}

} // namespace

// Strict parse of a sequence number: the whole text must be one signed 64-bit integer. "+42" gives
// 42 and "-5" gives -5, while "", "+", "12a" and a number too large for the type give nullopt.
std::optional<std::int64_t> echoSequence(const std::string& text) {
    std::string_view digits = text;
    // std::from_chars does not accept a leading plus, so one is taken off first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    // The size differs from the text's only when a plus was removed, so this turns away a second
    // sign: "+-5" is refused here, while "-5" passes on to the parse.
    if (digits.empty() || ((digits.front() == '+' || digits.front() == '-') && digits.size() != text.size()))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars takes a lone "-" as nothing read, and no white space.
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Works on a copy and rewrites each coordinate in it from the canonical global frame to the frame
// around the anchor. It must be applied once per event, because a second pass would treat local
// coordinates as canonical ones.
GamePresentationEvent localizePresentationEvent(const GamePresentationEvent& event, const LocationCoordinate2D& anchor) {
    namespace pe = presentation_event;
    const auto local = [&](HexCoordinate& hex) { hex = HexCoordinate::fromCanonicalGlobal(hex, anchor); };
    const auto localOptional = [&](std::optional<HexCoordinate>& hex) {
        if (hex) local(*hex);
    };
    const auto localList = [&](std::vector<HexCoordinate>& hexes) {
        for (HexCoordinate& hex : hexes) local(hex);
    };
    GamePresentationEvent moved = event;
    // There is no catch-all handler, so a new alternative in the event variant fails to compile
    // until its coordinates are dealt with here. The empty handlers mark kinds for which nothing
    // is converted.
    std::visit(Overloaded{
                   [&](pe::TileReinforced& e) { local(e.coord); },
                   [&](pe::WildTileClaimed& e) {
                       localOptional(e.source);
                       local(e.target);
                   },
                   [&](pe::FriendlyHXTransferred& e) {
                       local(e.source);
                       local(e.target);
                   },
                   [&](pe::TacticalAttackResolved& e) {
                       local(e.resolution.sourceTile);
                       local(e.resolution.targetTile);
                   },
                   [&](pe::StructureBuilt& e) { local(e.coord); },
                   [&](pe::StructureUpgraded& e) { local(e.coord); },
                   [&](pe::StructureDemolished& e) { local(e.coord); },
                   [&](pe::HxSent&) {},
                   [&](pe::SettlerFounded& e) { local(e.coord); },
                   [&](pe::StrideStepRecorded& e) { local(e.coord); },
                   [&](pe::YieldStreamed& e) { local(e.coord); },
                   [&](pe::SiphonDrained& e) {
                       local(e.source);
                       local(e.target);
                   },
                   [&](pe::SiegeAttritionTicked& e) { localList(e.coords); },
                   [&](pe::DiplomacyChanged&) {},
                   [&](pe::QuestCompleted&) {},
                   [&](pe::HivePulseTriggered& e) {
                       local(e.center);
                       localList(e.affectedCoords);
                   },
                   [&](pe::RangedAttackFired& e) {
                       local(e.source);
                       local(e.target);
                       localList(e.rayCoords);
                       localList(e.affectedCoords);
                   },
                   [&](pe::MineTriggered& e) { local(e.coord); },
                   [&](pe::AlliedTroopsLoaned& e) {
                       local(e.source);
                       local(e.target);
                   },
                   [&](pe::AlliedTroopsRecalled& e) { local(e.target); },
                   [&](pe::TileTradeUpdated& e) {
                       local(e.offeredCoordinate);
                       localOptional(e.requestedCoordinate);
                   },
                   [&](pe::TradeRouteCycleExecuted&) {},
               },
               moved.value);
    return moved;
}

// Order matters: a reset in progress drops the event entirely, and a sync tick returns before the
// acknowledgement, presentation and inbox steps, so it leaves no visible trace of its own.
void ServerMultiplayerSync::handleRemoteShardEvent(const RegionShardEvent& event) {
    if (status_.isBackendResetInProgress()) return;
    if (event.eventType == std::optional<std::string>("shardSyncTick")) {
        if (!worldHub_.isAppActiveForPresence()) return;
        // The generation is captured now and compared when the launched work runs. If a reset
        // began or finished in between, the numbers differ or the flag is set, and the pull for
        // the old state is skipped.
        const std::int64_t generation = status_.bookkeeping().backendResetGeneration;
        const HexShardID shard = event.shardID;
        launchSoon([generation, shard](ServerMultiplayerSync& sync) -> QCoro::Task<> {
            const SyncStatusPart& status = sync.status_;
            if (status.bookkeeping().backendResetGeneration != generation || status.isBackendResetInProgress())
                return []() -> QCoro::Task<> { co_return; }();
            return sync.pullPlayersAndShardTiles(shard, true, false);
        });
        return;
    }

    const std::string remoteID = persistentRemotePlayerID();
    // An event without a playerID compares unequal here and is therefore handled as another
    // player's.
    const bool isOwn = payloadValue(event, "playerID") == remoteID;
    if (isOwn) {
        // Only a command this device sent and still waits on: a forged echo naming a far sequence must not
        // release the rollback points of commands the server never answered.
        if (const auto text = payloadValue(event, "seqId"))
            if (const auto sequence = echoSequence(*text);
                sequence && status_.bookkeeping().inFlightOptimisticCoordinates.contains(*sequence))
                dispatcher_.acknowledge(*sequence);
    }

    // Read once, so that the animation and the inbox target of one event are placed around the
    // same anchor.
    const LocationCoordinate2D anchor = host_.anchorCoordinate();
    if (const auto presentation = GameActionDispatcher::translateRemoteEvent(event))
        dispatcher_.recordPresentationEvent(localizePresentationEvent(*presentation, anchor));
    std::optional<HexCoordinate> localTarget;
    if (event.affectedCoordinate) localTarget = HexCoordinate::fromCanonicalGlobal(*event.affectedCoordinate, anchor);

    // The event is captured by value because the work outlives this call. Own echoes pull as well;
    // isOwn only keeps them from being announced afterwards.
    launchSoon([event, isOwn](ServerMultiplayerSync& sync) { return sync.pullAfterRemoteEvent(event, isOwn); });
    if (isOwn) return;

    InboxItem item;
    item.id = makeID();
    item.timestamp = clock_.now();
    item.title = "Live Shard Event";
    item.subtitle = event.message;
    item.category = InboxCategory::alert;
    item.severity = InboxSeverity::info;
    item.targetCoordinate = localTarget;
    // Edits are made on a copy and handed back through the setter. New items go in at the front,
    // so the list runs from newest to oldest insertion.
    std::vector<InboxItem> items = inbox_.inboxItems();
    items.insert(items.begin(), std::move(item));
    inbox_.setInboxItems(items);
    // The list is published first and trimmed after. With 100 items already present the insertion
    // makes 101, and the resize cuts the last one, which is the oldest insertion.
    if (items.size() > inboxCapacity) {
        items.resize(inboxCapacity);
        inbox_.setInboxItems(std::move(items));
    }
}

// The event is taken by value so that the coroutine's frame owns it across the pull; a reference
// could dangle once the launching lambda is gone.
QCoro::Task<> ServerMultiplayerSync::pullAfterRemoteEvent(RegionShardEvent event, bool isOwn) {
    const LifeGuard guard = lifeGuard();
    try {
        // A failed pull is swallowed, so another player's event is still announced when the server
        // could not be read.
        co_await pullPlayersAndShardTiles(event.shardID, false, false);
    } catch (const std::exception&) {
    }
    // The guard has to be tested before any member is used, since the sync may have been destroyed
    // during the wait.
    if (!guard || isOwn) co_return;
    const std::string type = event.eventType.value_or("");
    // A spawned camp counts for everyone, but a border raid counts only when its payload names
    // this device's player as the one affected.
    const bool isRaiderIncursion =
        type == "raiderCampSpawned" ||
        (type == "raiderBorderRaid" && payloadValue(event, "affectedPlayerID") == persistentRemotePlayerID());
    host_.announceRemoteEvent(event.message, isRaiderIncursion);
}

// Can be called repeatedly: an offer is filed while it is pending, addressed to the local player
// and not yet in the inbox. If its entry has left the inbox and the offer is still pending, the
// next call files it again.
void ServerMultiplayerSync::enqueueIncomingTileTradeOffersToInbox() {
    const GameWorldEngine& engine = engine_;
    for (const TileTradeOffer& offer : engine.tileTradeOffers()) {
        if (offer.status != TileTradeOfferStatus::pending || offer.recipientID != GameWorldEngine::localPlayerID)
            continue;
        // Fetched anew for each offer, because the setter at the end of the loop body changes the
        // list, and the duplicate check must see items added earlier in the same run.
        const auto& inbox = inbox_.inboxItems();
        const bool listed = std::any_of(inbox.begin(), inbox.end(), [&](const InboxItem& item) {
            // An item with no payload, or with one of another kind, yields null here and so cannot
            // match.
            const auto* proposal = item.payload ? std::get_if<InboxPayload::TileTradeProposal>(&*item.payload) : nullptr;
            return proposal && proposal->offer.id == offer.id;
        });
        if (listed) continue;
        const std::string proposer = engine.playerDisplayName(offer.proposerID);
        InboxItem item;
        item.id = makeID();
        item.timestamp = clock_.now();
        item.title = "Border Hex Trade from " + proposer;
        item.subtitle = proposer + " offers hex " + offer.offeredCoordinate.description();
        if (offer.requestedCoordinate) item.subtitle += " in exchange for " + offer.requestedCoordinate->description();
        item.subtitle += ".";
        item.category = InboxCategory::trade;
        item.severity = InboxSeverity::info;
        item.targetCoordinate = offer.offeredCoordinate;
        // The whole offer travels in the item, and its id is what the duplicate check above looks
        // for on later calls.
        item.payload = InboxPayload::TileTradeProposal{offer};
        std::vector<InboxItem> items = inbox;
        items.insert(items.begin(), std::move(item));
        inbox_.setInboxItems(std::move(items));
    }
}

} // namespace tessavo
