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

// A narrow interface a presenter is handed: from a screen, the QObject that implements it (let go of when that
// object goes), or in C++ any implementation, which must outlive the presenter or be handed over again.
template <class Interface>
class PresenterInput {
public:
    // The object's interface, none when it implements another.
    void setObject(QObject* object) { set(dynamic_cast<Interface*>(object), object); }
    void set(Interface* input) { set(input, dynamic_cast<QObject*>(input)); }
    Interface* get() const { return isGuarded_ && !guard_ ? nullptr : input_; }
    QObject* object() const { return get() ? guard_.data() : nullptr; }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is(const Interface* input) const { return input == get(); }

private:
    void set(Interface* input, QObject* object) {
        input_ = input;
        guard_ = input ? object : nullptr;
        isGuarded_ = guard_ != nullptr;
    }

    Interface* input_ = nullptr;
    QPointer<QObject> guard_;
    bool isGuarded_ = false;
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
