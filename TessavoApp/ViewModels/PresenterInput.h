#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessavo {

namespace inputs {
// The id the world gives the player on this device, for presenters that compare owners with it (the view
// model checks that it is the engine's).
inline constexpr std::string_view localPlayerKey = "player-local";
inline const std::string localPlayerID{localPlayerKey};
} // namespace inputs

// A narrow interface a presenter is handed: the QObject that implements it (the view model, or a test's fake),
// let go of when that object goes.
template <class Interface>
class PresenterInput {
public:
    // Says whether that changed what is held; an object implementing another interface is held as none.
    bool assign(QObject* object) {
        if (object == this->object()) return false;
        input_ = dynamic_cast<Interface*>(object);
        guard_ = input_ ? object : nullptr;
        return true;
    }
    Interface* get() const { return guard_ ? input_ : nullptr; }
    QObject* object() const { return guard_.data(); }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Interface* input_ = nullptr;
    QPointer<QObject> guard_;
};

// The connections a presenter holds to what it reads; dropped together when it is handed another input.
class InputConnections {
public:
    ~InputConnections() { clear(); }
    void add(std::vector<QMetaObject::Connection> connections) {
        for (auto& c : connections) connections_.push_back(std::move(c));
    }
    void clear() {
        for (const auto& c : connections_) QObject::disconnect(c);
        connections_.clear();
    }

private:
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace tessavo
