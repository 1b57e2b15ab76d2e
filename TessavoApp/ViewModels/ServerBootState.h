#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace tessavo {

// How far the backend start-up has come, as the launch screen shows it.
struct ServerBootState {
    struct Connecting {
        std::string message;
        bool operator==(const Connecting&) const = default;
    };
    struct Failed {
        std::string message;
        bool operator==(const Failed&) const = default;
    };
    struct Connected {
        bool operator==(const Connected&) const = default;
    };

    std::variant<Connecting, Failed, Connected> value = Connecting{};

    static ServerBootState connecting(std::string message) { return {Connecting{std::move(message)}}; }
    static ServerBootState failed(std::string message) { return {Failed{std::move(message)}}; }
    static ServerBootState connected() { return {Connected{}}; }

    bool isConnecting() const { return std::holds_alternative<Connecting>(value); }
    bool isFailed() const { return std::holds_alternative<Failed>(value); }
    bool isConnected() const { return std::holds_alternative<Connected>(value); }
    // "connecting", "failed" or "connected".
    std::string_view caseName() const;
    // The progress or error message; empty when connected.
    std::string message() const;

    bool operator==(const ServerBootState&) const = default;
};

} // namespace tessavo
