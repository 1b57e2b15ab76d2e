#pragma once

#include <libpq-fe.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tessavo::testing {

// The answer of one statement: its rows as texts (a null cell is none), or the server's error.
struct SqlResult {
    std::string sqlState;  // empty on success
    std::string message;
    std::string details;
    std::vector<std::vector<std::optional<std::string>>> rows;

    bool ok() const { return sqlState.empty(); }
    // The first cell of the first row, or none.
    std::optional<std::string> scalar() const;
};

// A throwaway PostgreSQL 15 cluster in a temporary folder, reached over a unix socket in that folder only.
// As root the server runs as the system user "postgres" (PostgreSQL refuses to run as root).
class PostgresCluster {
public:
    // Starts a cluster, or gives the reason it cannot (no PostgreSQL 15, no user to run it as).
    static PostgresCluster* start(std::string& whyNot);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // One statement with parameters (texts; none for null), as the connected superuser.
    SqlResult exec(const std::string& sql, const std::vector<std::optional<std::string>>& params = {});
    // A script of several statements in one go; the first error stops it.
    SqlResult execScript(const std::string& script);
    void applyFile(const std::filesystem::path& file);

private:
    PostgresCluster() = default;

    std::filesystem::path folder_;
    std::string runAs_;  // prefix that runs a program as the server's user; empty when we are not root
    int port_ = 0;
    PGconn* connection_ = nullptr;
    bool running_ = false;
};

} // namespace tessavo::testing
