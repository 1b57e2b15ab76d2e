/*
 * Sets up a PostgreSQL server for tests, talks to it over one libpq connection and tears it down
 * again. The start method fills the object step by step, so that the destructor can undo whatever
 * was reached when a later step fails. Statements and scripts both end in resultOf, which hands
 * SQL errors back as data; applyFile turns them into exceptions. All calls share the one
 * connection, so a role or transaction left open by one call carries over to the next.
 */
#include "schema/PostgresCluster.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace tessavo::testing {

namespace {

const std::filesystem::path kBin = "/usr/lib/postgresql/15/bin";

// A TCP port nobody listens on now; the socket file carries it in its name.
int freePort() {
    // The address is zeroed, so bind asks for port 0 and the kernel picks a free one, which
    // getsockname reads back. If a call fails, the fixed fallback will do: the socket file lies in
    // the cluster's own folder, where no other cluster puts one.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) ::close(fd);
    return port != 0 ? port : 55432;
}

// The end of a log, for a failure message (the folder goes away with the cluster).
std::string tail(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

// Takes ownership of the result. The cells are copied into strings first, because PQclear frees
// the memory that PQgetvalue points into. A null result counts as a fatal error, and PQclear
// accepts null. A command without rows has zero tuples, so its rows stay empty.
SqlResult resultOf(PGresult* result, PGconn* connection) {
    SqlResult out;
    const auto status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        for (int row = 0; row < PQntuples(result); ++row) {
            auto& cells = out.rows.emplace_back();
            for (int column = 0; column < PQnfields(result); ++column)
                cells.push_back(PQgetisnull(result, row, column)
                                    ? std::nullopt
                                    : std::optional<std::string>(PQgetvalue(result, row, column)));
        }
    } else {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char* detail = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : nullptr;
        // An empty sqlState means success to ok(), so an error without a code, such as a lost
        // connection, must be given one. An empty query also ends up here, as its status is
        // neither of the two accepted above.
        out.sqlState = state ? state : "XX000";
        out.message = primary ? primary : PQerrorMessage(connection);
        out.details = detail ? detail : "";
    }
    PQclear(result);
    return out;
}

} // namespace

std::optional<std::string> SqlResult::scalar() const {
    if (rows.empty() || rows.front().empty()) return std::nullopt;
    return rows.front().front();
}

PostgresCluster* PostgresCluster::start(std::string& whyNot) {
    if (!std::filesystem::exists(kBin / "initdb") || !std::filesystem::exists(kBin / "pg_ctl")) {
        whyNot = "PostgreSQL 15 is not installed (scripts/setup installs postgresql-15)";
        return nullptr;
    }
    // Until release() at the end, each early return deletes the cluster, and its destructor
    // removes the folder and stops the server if it was started. After that the caller owns the
    // raw pointer.
    auto cluster = std::unique_ptr<PostgresCluster>(new PostgresCluster());
    // As root the folder must be reachable by the server's user, which a private TMPDIR may not be.
    const std::filesystem::path base = ::geteuid() == 0 ? "/tmp" : std::filesystem::temp_directory_path();
    // mkdtemp writes the final name over the X's in this buffer and makes the folder accessible to
    // its owner alone, which is why root has to chown it below.
    std::string pattern = (base / "tessavo-pg.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        whyNot = "cannot create a temporary folder";
        return nullptr;
    }
    cluster->folder_ = pattern;
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("postgres");
        if (!user || !std::filesystem::exists("/usr/sbin/runuser")) {
            whyNot = "running as root without a \"postgres\" system user and runuser to start the server as";
            return nullptr;
        }
        if (::chown(cluster->folder_.c_str(), user->pw_uid, user->pw_gid) != 0) {
            whyNot = "cannot hand the temporary folder to the \"postgres\" user";
            return nullptr;
        }
        cluster->runAs_ = "/usr/sbin/runuser -u postgres -- ";
    }
    cluster->port_ = freePort();
    const std::string folder = cluster->folder_.string();
    // The server's user writes the log, so the shell that opens it must run as that user too.
    const std::string log = folder + "/server.log";
    // The redirection sits inside the quoted sh -c command. Outside the quotes, the calling shell
    // would open the log as root, and the server's user could not append to it later.
    const std::string initdb = cluster->runAs_ + "sh -c \"" + (kBin / "initdb").string() + " -D '" + folder +
                               "/data' -A trust -U postgres -N -E UTF8 --locale=C.UTF-8 >'" + log + "' 2>&1\"";
    if (std::system(initdb.c_str()) != 0) {
        whyNot = "initdb failed: " + tail(log);
        return nullptr;
    }
    // Empty listen_addresses turns TCP off, and -k puts the socket into the folder. The next three
    // settings trade crash recovery for speed, which costs nothing for data that is thrown away.
    // Logical wal_level can only be set at server start, so a test could not switch it on later.
    const std::string options = "-k '" + folder + "' -p " + std::to_string(cluster->port_) +
                                " -c listen_addresses='' -c fsync=off -c synchronous_commit=off"
                                " -c full_page_writes=off -c wal_level=logical";
    // With -w, pg_ctl returns only once the server accepts connections, so the connect below needs
    // no retry loop.
    const std::string start = cluster->runAs_ + (kBin / "pg_ctl").string() + " -D '" + folder + "/data' -o \"" +
                              options + "\" -l '" + log + "' -w -s start";
    if (std::system(start.c_str()) != 0) {
        whyNot = "the server did not start: " + tail(log);
        return nullptr;
    }
    cluster->running_ = true;
    const std::string conninfo =
        "host='" + folder + "' port=" + std::to_string(cluster->port_) + " user=postgres dbname=postgres";
    // PQconnectdb returns an object even when it fails, so it is stored before the check and the
    // destructor frees it. A host that begins with a slash is taken as a socket folder.
    cluster->connection_ = PQconnectdb(conninfo.c_str());
    if (PQstatus(cluster->connection_) != CONNECTION_OK) {
        whyNot = std::string("cannot connect: ") + PQerrorMessage(cluster->connection_);
        return nullptr;
    }
    PQsetNoticeProcessor(cluster->connection_, [](void*, const char*) {}, nullptr);
    return cluster.release();
}

PostgresCluster::~PostgresCluster() {
    // The order matters: close the connection, stop the server, then delete the files it was
    // using. Immediate mode skips the shutdown checkpoint. The error_code overload keeps
    // remove_all from throwing out of a destructor.
    if (connection_) PQfinish(connection_);
    if (running_) {
        const std::string stop = runAs_ + (kBin / "pg_ctl").string() + " -D '" + folder_.string() +
                                 "/data' -m immediate -s stop >/dev/null 2>&1";
        [[maybe_unused]] const int ignored = std::system(stop.c_str());
    }
    std::error_code error;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
}

SqlResult PostgresCluster::exec(const std::string& sql, const std::vector<std::optional<std::string>>& params) {
    // These pointers borrow from params, which outlives the call; a null pointer sends SQL NULL.
    // No types are passed, so the server infers them from the statement.
    std::vector<const char*> values;
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    return resultOf(PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0),
                    connection_);
}

SqlResult PostgresCluster::execScript(const std::string& script) {
    // PQexec runs the script as one implicit transaction unless it contains its own BEGIN or
    // COMMIT, and gives back the last statement's result.
    return resultOf(PQexec(connection_, script.c_str()), connection_);
}

void PostgresCluster::applyFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // This catches a file that could not be opened.
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const auto result = execScript(text.str());
    if (!result.ok())
        throw std::runtime_error(file.filename().string() + ": " + result.sqlState + " " + result.message);
}

} // namespace tessavo::testing
