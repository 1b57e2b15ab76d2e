/*
 * Makes and recognises the errors of requests that failed below HTTP. The enumerator is stored as
 * a plain integer beside urlDomain, and the check compares both again.
 */
#include "Backend/BackendError.h"

namespace tessavo {

namespace {

// The unknown code leaves the switch for the general sentence, which also serves a number cast to
// the enumeration that matches none of its names.
std::string defaultMessage(URLErrorCode code) {
    switch (code) {
    case URLErrorCode::cancelled: return "The request was cancelled.";
    case URLErrorCode::badURL: return "The request address could not be formed.";
    case URLErrorCode::timedOut: return "The request timed out.";
    case URLErrorCode::cannotFindHost: return "The backend host could not be found.";
    case URLErrorCode::cannotConnectToHost: return "Could not connect to the backend.";
    case URLErrorCode::networkConnectionLost: return "The network connection was lost.";
    case URLErrorCode::badServerResponse: return "The backend sent a bad response.";
    case URLErrorCode::cannotParseResponse: return "The backend's response could not be read.";
    case URLErrorCode::dataLengthExceedsMaximum: return "The backend's response was too large.";
    case URLErrorCode::unknown: break;
    }
    return "The request failed.";
}

} // namespace

BackendError urlError(URLErrorCode code, std::string message) {
    // A caller's own text wins; the standard sentence is used only when the message is empty.
    return BackendError(BackendError::urlDomain, static_cast<std::int64_t>(code),
                        message.empty() ? defaultMessage(code) : std::move(message));
}

bool isURLError(const BackendError& error, URLErrorCode code) {
    // A code has meaning only within its domain, so both must match.
    return error.domain() == BackendError::urlDomain && error.code() == static_cast<std::int64_t>(code);
}

} // namespace tessavo
