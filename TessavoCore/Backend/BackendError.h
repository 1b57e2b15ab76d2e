#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tessavo {

// A failed backend request: the domain says who reports it, the code what happened, and the message is the
// text shown to the player.
class BackendError : public std::runtime_error {
public:
    // HTTP answers outside 200-299: the code is the status, the message "HTTP <code>: <body>".
    static constexpr const char* supabaseDomain = "Tessavo.Supabase";
    // The request could not be formed, sent or answered: the code is a `URLErrorCode`.
    static constexpr const char* urlDomain = "Tessavo.URL";

    BackendError(std::string domain, std::int64_t code, std::string message)
        : std::runtime_error(message), domain_(std::move(domain)), code_(code), message_(std::move(message)) {}

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const std::string& message() const { return message_; }

    bool operator==(const BackendError& other) const {
        return domain_ == other.domain_ && code_ == other.code_ && message_ == other.message_;
    }

private:
    std::string domain_;
    std::int64_t code_;
    std::string message_;
};

// Failures below HTTP (the codes follow the usual URL-loading numbering).
enum class URLErrorCode : std::int64_t {
    unknown = -1,
    cancelled = -999,
    badURL = -1000,
    timedOut = -1001,
    cannotFindHost = -1003,
    cannotConnectToHost = -1004,
    networkConnectionLost = -1005,
    badServerResponse = -1011,
    cannotParseResponse = -1017,
    dataLengthExceedsMaximum = -1103,
};

BackendError urlError(URLErrorCode code, std::string message = {});
bool isURLError(const BackendError& error, URLErrorCode code);

} // namespace tessavo
