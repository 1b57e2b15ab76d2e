#pragma once

#include <QObject>
#include <QPointer>

#include <string>
#include <string_view>

namespace tessavo {

namespace inputs {
// The id the world gives the player on this device, for presenters that compare owners with it (the view
// model checks that it is the engine's).
inline constexpr std::string_view localPlayerKey = "player-local";
inline const std::string localPlayerID{localPlayerKey};
} // namespace inputs

// A narrow interface a presenter is handed: the QObject that implements it (the view model's presenter sources,
// or a test's fake), let go of when that object goes.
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

} // namespace tessavo
