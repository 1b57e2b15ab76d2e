/*
 * Keeps the shard subscriptions with their network loops, and stores the mock tile rows and
 * recorded events. Each method of the class takes the one lock, and readers get copies, so results
 * can be used after it is released but may be out of date by then. Loops and sockets are moved out
 * of their maps under the lock and ended by endLoops after it. The connection state follows the
 * number of subscribed channels and is worked out anew whenever that set changes. Publishing goes
 * through recordEventAndGetListeners, which returns the handlers instead of calling them.
 */
#include "Backend/ClientStateManager.h"

#include "Backend/BackendRowCoding.h"
#include "Backend/RealtimeChannel.h"

namespace tessavo {

std::set<std::string> ClientStateManager::subscribedChannels() const {
    std::lock_guard guard(lock_);
    return subscribedChannels_;
}

SupabaseConnectionState ClientStateManager::connectionState() const {
    std::lock_guard guard(lock_);
    return connectionState_;
}

void ClientStateManager::subscribe(const HexShardID& to, const std::string& channel,
                                   std::optional<ShardEventHandler> handler) {
    std::lock_guard guard(lock_);
    subscribedChannels_.insert(channel);
    // The new handler takes the place of the whole list. Without a handler the shard's present
    // listeners stay as they are.
    if (handler) listeners_[to] = {std::move(*handler)};
    // Counted from the set, so subscribing twice to one channel does not raise the number. The
    // state says how many channels are subscribed, not whether a socket is open.
    connectionState_ = SupabaseConnectionState::connected(static_cast<std::int64_t>(subscribedChannels_.size()));
}

std::vector<ShardEventHandler> ClientStateManager::listeners(const HexShardID& shard) const {
    std::lock_guard guard(lock_);
    const auto it = listeners_.find(shard);
    return it == listeners_.end() ? std::vector<ShardEventHandler>{} : it->second;
}

namespace {

// Outside the lock: closing a websocket or cancelling a loop may run Qt code that calls back into the client.
void endLoops(std::vector<std::shared_ptr<ShardPollingLoop>> pollingTasks,
              std::vector<std::shared_ptr<ShardRealtimeSocket>> webSocketTasks) {
    // Entries may be null, since callers pass on what takeOut found, and a shard may have only one
    // kind of loop or none.
    for (const auto& task : pollingTasks)
        if (task) task->cancel();
    for (const auto& socket : webSocketTasks)
        if (socket) socket->close(QWebSocketProtocol::CloseCodeNormal);
}

// Call with the lock held. Moving the pointer out keeps the object alive past the erase, so that
// it is ended, and perhaps destroyed, only after the lock is released.
template <typename Value>
std::shared_ptr<Value> takeOut(std::unordered_map<HexShardID, std::shared_ptr<Value>>& map, const HexShardID& key) {
    const auto it = map.find(key);
    if (it == map.end()) return nullptr;
    auto value = std::move(it->second);
    map.erase(it);
    return value;
}

} // namespace

void ClientStateManager::unsubscribe(const HexShardID& from, const std::string& channel) {
    // Declared outside the locked block so that the loops outlive it.
    std::shared_ptr<ShardPollingLoop> pollingTask;
    std::shared_ptr<ShardRealtimeSocket> webSocketTask;
    {
        std::lock_guard guard(lock_);
        subscribedChannels_.erase(channel);
        // Listeners and loops belong to the shard, not to the channel: they go even if the channel
        // was not subscribed.
        listeners_.erase(from);
        pollingTask = takeOut(pollingTasks_, from);
        webSocketTask = takeOut(webSocketTasks_, from);
        // With three channels, removing one gives connected with 2; removing the last gives
        // disconnected.
        connectionState_ =
            subscribedChannels_.empty()
                ? SupabaseConnectionState::disconnected()
                : SupabaseConnectionState::connected(static_cast<std::int64_t>(subscribedChannels_.size()));
    }
    endLoops({pollingTask}, {webSocketTask});
}

void ClientStateManager::stopAllNetworkLoops() {
    std::vector<std::shared_ptr<ShardPollingLoop>> pollingTasks;
    std::vector<std::shared_ptr<ShardRealtimeSocket>> webSocketTasks;
    {
        std::lock_guard guard(lock_);
        // Moving leaves null pointers in the maps, which is harmless because both are cleared
        // under the same hold.
        for (auto& [shard, task] : pollingTasks_) pollingTasks.push_back(std::move(task));
        for (auto& [shard, socket] : webSocketTasks_) webSocketTasks.push_back(std::move(socket));
        pollingTasks_.clear();
        webSocketTasks_.clear();
        subscribedChannels_.clear();
        listeners_.clear();
        connectionState_ = SupabaseConnectionState::disconnected();
    }
    endLoops(std::move(pollingTasks), std::move(webSocketTasks));
}

bool ClientStateManager::isSubscribed(const std::string& channel) const {
    std::lock_guard guard(lock_);
    return subscribedChannels_.count(channel) > 0;
}

// Only stores the flag; no loop is stopped or woken here. Ending the loops does not reset it
// either.
void ClientStateManager::setPollingPaused(bool paused) {
    std::lock_guard guard(lock_);
    isPollingPaused_ = paused;
}

bool ClientStateManager::isPollingPaused() const {
    std::lock_guard guard(lock_);
    return isPollingPaused_;
}

// Both old loops are taken out even where the new one is null, so a null argument leaves the shard
// without that kind. Do not pass a loop already registered for the shard: it would count as
// replaced and be ended.
void ClientStateManager::registerNetworkLoops(const HexShardID& shard, std::shared_ptr<ShardPollingLoop> pollingTask,
                                              std::shared_ptr<ShardRealtimeSocket> webSocketTask) {
    std::shared_ptr<ShardPollingLoop> replacedTask;
    std::shared_ptr<ShardRealtimeSocket> replacedSocket;
    {
        std::lock_guard guard(lock_);
        replacedTask = takeOut(pollingTasks_, shard);
        replacedSocket = takeOut(webSocketTasks_, shard);
        if (pollingTask) pollingTasks_[shard] = std::move(pollingTask);
        if (webSocketTask) webSocketTasks_[shard] = std::move(webSocketTask);
    }
    endLoops({replacedTask}, {replacedSocket});
}

std::vector<RegionShardEvent> ClientStateManager::recordedEvents() const {
    std::lock_guard guard(lock_);
    return mockEvents_;
}

// The listeners are copied in the same hold that records the event, so a handler unsubscribed just
// afterwards can still receive it. With 1001 events stored, the erased range holds just the oldest
// one.
std::vector<ShardEventHandler> ClientStateManager::recordEventAndGetListeners(const RegionShardEvent& event) {
    std::lock_guard guard(lock_);
    mockEvents_.push_back(event);
    // A long session publishes without end; only the newest are ever read back.
    if (mockEvents_.size() > maxRecordedEvents)
        mockEvents_.erase(mockEvents_.begin(), mockEvents_.end() - static_cast<std::ptrdiff_t>(maxRecordedEvents));
    const auto it = listeners_.find(event.shardID);
    return it == listeners_.end() ? std::vector<ShardEventHandler>{} : it->second;
}

std::optional<std::vector<SupabaseHexTileRow>> ClientStateManager::getMockTiles(const HexShardID& shard) const {
    std::lock_guard guard(lock_);
    const auto it = mockTilesByShard_.find(shard);
    // A shard that was never filled and one whose rows were all erased look the same to the
    // caller: no value, not an empty list.
    if (it == mockTilesByShard_.end() || it->second.empty()) return std::nullopt;
    std::vector<SupabaseHexTileRow> rows;
    rows.reserve(it->second.size());
    for (const auto& [key, row] : it->second) rows.push_back(row);
    return rows;
}

// Merges into the shard's table: rows not in the list stay, and of two with the same coordId the
// later wins. The action rules look tiles up by coordinateKey, so they find a row only if its
// coordId is that key.
void ClientStateManager::setMockTiles(const std::vector<SupabaseHexTileRow>& rows, const HexShardID& shard) {
    std::lock_guard guard(lock_);
    auto& table = mockTilesByShard_[shard];
    for (const auto& row : rows) table.insert_or_assign(row.coordId, row);
}

void ClientStateManager::setMockTile(const SupabaseHexTileRow& row) {
    std::lock_guard guard(lock_);
    mockTilesByShard_[rowcoding::parseShardKey(row.shardId)].insert_or_assign(row.coordId, row);
}

std::vector<SupabaseHexTileRow> ClientStateManager::allMockTiles() const {
    std::lock_guard guard(lock_);
    std::vector<SupabaseHexTileRow> rows;
    // Shards come in no fixed order; within a shard the rows follow their key.
    for (const auto& [shard, table] : mockTilesByShard_)
        for (const auto& [key, row] : table) rows.push_back(row);
    return rows;
}

void ClientStateManager::eraseMockTiles(const MockRowCondition<SupabaseHexTileRow>& where) {
    std::lock_guard guard(lock_);
    // An emptied shard table stays in the map, which getMockTiles reports like a missing one.
    for (auto& [shard, table] : mockTilesByShard_)
        std::erase_if(table, [&](const auto& entry) { return !where || where(entry.second); });
}

void ClientStateManager::deleteMockTileShard(const HexShardID& shard) {
    std::lock_guard guard(lock_);
    mockTilesByShard_.erase(shard);
}

void ClientStateManager::eraseRecordedEvents(const MockRowCondition<RegionShardEvent>& where) {
    std::lock_guard guard(lock_);
    // The remaining events keep their order, oldest first.
    std::erase_if(mockEvents_, [&](const RegionShardEvent& event) { return !where || where(event); });
}

void ClientStateManager::resetMockServerWorld() {
    std::lock_guard guard(lock_);
    mockTilesByShard_.clear();
    // Goes over every table in the tuple, so a table type added there is cleared without a change
    // here. The rejection hook is not part of the reset and stays set.
    std::apply([](auto&... table) { (table.clear(), ...); }, mockTables_);
    mockEvents_.clear();
    mockAckCache_.removeAll();
}

} // namespace tessavo
