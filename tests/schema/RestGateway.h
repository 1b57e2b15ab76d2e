#pragma once

#include "schema/PostgresCluster.h"
#include "support/LoopbackBackend.h"

#include <string>
#include <utility>
#include <vector>

namespace tessavo::testing {

// What the hosted platform's REST layer does with a request: the SQL it generates for the table reads,
// upserts ("Prefer: resolution=merge-duplicates" with "on_conflict"), inserts, updates, deletes and procedure
// calls, run in one transaction as the role the public key maps to, and the answer it makes of the result
// (statuses and error bodies as the REST layer gives them: 23505 is 409, a refused privilege 401, ...).
class RestGateway {
public:
    explicit RestGateway(PostgresCluster& cluster, std::string role = "anon") : cluster_(cluster), role_(std::move(role)) {}

    LoopbackAnswer answer(const RecordedRequest& request);

    // One statement as the public key's role, inside a request of the given method; the result or the error.
    SqlResult asClient(const std::string& sql, const std::vector<std::optional<std::string>>& params = {},
                       const std::string& method = "POST", const std::string& path = "/rest/v1/");

private:
    LoopbackAnswer answerTable(const RecordedRequest& request, const std::string& table);
    LoopbackAnswer answerProcedure(const RecordedRequest& request, const std::string& name);

    PostgresCluster& cluster_;
    std::string role_;
};

} // namespace tessavo::testing
