#include "Backend/ClientStateManager.h"

#include "Backend/BackendRowCoding.h"
#include "Backend/RealtimeChannel.h"

namespace tessavo {

namespace {

template <typename Row>
std::vector<Row> rowsOfShard(const std::map<std::string, Row>& table, const HexShardID& shard) {
    const std::string key = shard.description();
    std::vector<Row> rows;
    for (const auto& [id, row] : table)
        if (row.shardId == key) rows.push_back(row);
    return rows;
}

} // namespace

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
    if (handler) listeners_[to] = {std::move(*handler)};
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
    for (const auto& task : pollingTasks)
        if (task) task->cancel();
    for (const auto& socket : webSocketTasks)
        if (socket) socket->close(QWebSocketProtocol::CloseCodeNormal);
}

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
    std::shared_ptr<ShardPollingLoop> pollingTask;
    std::shared_ptr<ShardRealtimeSocket> webSocketTask;
    {
        std::lock_guard guard(lock_);
        subscribedChannels_.erase(channel);
        listeners_.erase(from);
        pollingTask = takeOut(pollingTasks_, from);
        webSocketTask = takeOut(webSocketTasks_, from);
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

void ClientStateManager::setPollingPaused(bool paused) {
    std::lock_guard guard(lock_);
    isPollingPaused_ = paused;
}

bool ClientStateManager::isPollingPaused() const {
    std::lock_guard guard(lock_);
    return isPollingPaused_;
}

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
    if (it == mockTilesByShard_.end() || it->second.empty()) return std::nullopt;
    std::vector<SupabaseHexTileRow> rows;
    rows.reserve(it->second.size());
    for (const auto& [key, row] : it->second) rows.push_back(row);
    return rows;
}

void ClientStateManager::setMockTiles(const std::vector<SupabaseHexTileRow>& rows, const HexShardID& shard) {
    std::lock_guard guard(lock_);
    auto& table = mockTilesByShard_[shard];
    for (const auto& row : rows) table.insert_or_assign(row.coordId, row);
}

void ClientStateManager::setMockTile(const SupabaseHexTileRow& row) {
    std::lock_guard guard(lock_);
    mockTilesByShard_[rowcoding::parseShardKey(row.shardId)].insert_or_assign(row.coordId, row);
}

void ClientStateManager::deleteMockTiles(const std::string& ownedBy) {
    std::lock_guard guard(lock_);
    for (auto& [shard, table] : mockTilesByShard_)
        std::erase_if(table, [&](const auto& entry) { return entry.second.ownerId == ownedBy; });
}

void ClientStateManager::deleteMockTileShard(const HexShardID& shard) {
    std::lock_guard guard(lock_);
    mockTilesByShard_.erase(shard);
}

std::vector<SupabasePlayerRow> ClientStateManager::mockPlayers() const {
    std::lock_guard guard(lock_);
    std::vector<SupabasePlayerRow> rows;
    rows.reserve(mockPlayersById_.size());
    for (const auto& [id, row] : mockPlayersById_) rows.push_back(row);
    return rows;
}

void ClientStateManager::setMockPlayer(const SupabasePlayerRow& row) {
    std::lock_guard guard(lock_);
    mockPlayersById_.insert_or_assign(row.id, row);
}

void ClientStateManager::removeMockPlayer(const std::string& id) {
    std::lock_guard guard(lock_);
    mockPlayersById_.erase(id);
}

std::vector<SupabaseDiplomaticRelationRow> ClientStateManager::getMockRelations(const HexShardID& in) const {
    std::lock_guard guard(lock_);
    return rowsOfShard(mockRelationsById_, in);
}

std::vector<SupabaseTradeRouteRow> ClientStateManager::getMockTradeRoutes(const HexShardID& in) const {
    std::lock_guard guard(lock_);
    return rowsOfShard(mockTradeRoutesById_, in);
}

std::vector<SupabaseAlliedTroopLoanRow> ClientStateManager::getMockAlliedLoans(const HexShardID& in) const {
    std::lock_guard guard(lock_);
    return rowsOfShard(mockAlliedLoansById_, in);
}

std::vector<SupabaseTileTradeOfferRow> ClientStateManager::getMockTileTradeOffers(const HexShardID& in) const {
    std::lock_guard guard(lock_);
    return rowsOfShard(mockTileTradeOffersById_, in);
}

void ClientStateManager::setMockRelation(const SupabaseDiplomaticRelationRow& row) {
    std::lock_guard guard(lock_);
    mockRelationsById_.insert_or_assign(row.relationId, row);
}

void ClientStateManager::setMockTradeRoute(const SupabaseTradeRouteRow& row) {
    std::lock_guard guard(lock_);
    mockTradeRoutesById_.insert_or_assign(row.id, row);
}

void ClientStateManager::removeMockTradeRoute(const std::string& id) {
    std::lock_guard guard(lock_);
    mockTradeRoutesById_.erase(id);
}

void ClientStateManager::deleteMockRelations(const std::string& playerID) {
    std::lock_guard guard(lock_);
    std::erase_if(mockRelationsById_, [&](const auto& entry) {
        return entry.second.factionA == playerID || entry.second.factionB == playerID;
    });
}

void ClientStateManager::deleteMockTradeRoutes(const std::string& playerID) {
    std::lock_guard guard(lock_);
    std::erase_if(mockTradeRoutesById_, [&](const auto& entry) {
        return entry.second.ownerId == playerID || entry.second.partnerId == playerID;
    });
    std::erase_if(mockAlliedLoansById_, [&](const auto& entry) {
        return entry.second.lenderId == playerID || entry.second.borrowerId == playerID;
    });
    std::erase_if(mockTileTradeOffersById_, [&](const auto& entry) {
        return entry.second.proposerId == playerID || entry.second.recipientId == playerID;
    });
    // Only this player's keys: "pa:…" must survive the removal of "p".
    const std::string prefix = playerID + ":";
    for (const auto& key : mockAckCache_.orderedKeys())
        if (key.starts_with(prefix)) mockAckCache_.removeValue(key);
}

std::optional<SupabaseWorldShardRow> ClientStateManager::getMockShard(const HexShardID& shardID) const {
    std::lock_guard guard(lock_);
    const auto it = mockShardsById_.find(shardID.description());
    if (it == mockShardsById_.end()) return std::nullopt;
    return it->second;
}

void ClientStateManager::setMockShard(const SupabaseWorldShardRow& row) {
    std::lock_guard guard(lock_);
    mockShardsById_.insert_or_assign(row.shardId, row);
}

void ClientStateManager::resetMockServerWorld() {
    std::lock_guard guard(lock_);
    mockTilesByShard_.clear();
    mockPlayersById_.clear();
    mockRelationsById_.clear();
    mockTradeRoutesById_.clear();
    mockAlliedLoansById_.clear();
    mockTileTradeOffersById_.clear();
    mockShardsById_.clear();
    mockEvents_.clear();
    mockAckCache_.removeAll();
}

} // namespace tessavo
