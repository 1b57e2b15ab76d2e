#include "Backend/ClientStateManager.h"

namespace tessavo {

std::set<std::string> ClientStateManager::subscribedChannels() const {
    std::lock_guard guard(lock_);
    return subscribedChannels_;
}

SupabaseConnectionState ClientStateManager::connectionState() const {
    std::lock_guard guard(lock_);
    return connectionState_;
}

void ClientStateManager::stopAllNetworkLoops() {
    std::lock_guard guard(lock_);
    subscribedChannels_.clear();
    connectionState_ = SupabaseConnectionState::disconnected();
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

} // namespace tessavo
