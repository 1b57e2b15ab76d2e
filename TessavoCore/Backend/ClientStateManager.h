#pragma once

#include "Backend/ShardSyncStatus.h"
#include "Backend/SupabasePlayerRow.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tessavo {

// All mutable state of one backend client behind one lock: subscriptions and the in-memory mock tables.
// Every operation holds the lock for its whole body and calls nothing outside this object meanwhile.
class ClientStateManager {
public:
    // Subscriptions.
    std::set<std::string> subscribedChannels() const;
    SupabaseConnectionState connectionState() const;
    // Ends every subscription (the client's network loops hook in here).
    void stopAllNetworkLoops();

    // The mock player table, keyed by player identifier (in key order).
    std::vector<SupabasePlayerRow> mockPlayers() const;
    void setMockPlayer(const SupabasePlayerRow& row);
    void removeMockPlayer(const std::string& id);

private:
    mutable std::mutex lock_;
    std::set<std::string> subscribedChannels_;
    SupabaseConnectionState connectionState_ = SupabaseConnectionState::disconnected();
    std::map<std::string, SupabasePlayerRow> mockPlayersById_;
};

} // namespace tessavo
