#pragma once

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QVariantList>

#include <initializer_list>
#include <optional>
#include <vector>

namespace tessavo {

// Tells a presenter's properties each by its own notify signal, and only those that read differently than when
// they were last told: a command that moves one figure re-runs only the bindings on that figure. Properties
// sharing a signal are told by it once. Values without a comparison always count as moved.
class ToldProperties : public QObject {
public:
    // Follows every property of `presenter` with a notify signal but those told by one of `own`, which the
    // presenter emits itself (its inputs, its own state).
    template <class Presenter, class... Own>
    explicit ToldProperties(Presenter* presenter, Own... own)
        : ToldProperties(presenter, Presenter::staticMetaObject, {QMetaMethod::fromSignal(own).methodIndex()...}) {}

    // Reads the followed properties and emits the signals of those that moved (all of them the first time).
    void tell();

    // Tells with `held` set to what `make` works out, for the length of the tell only: properties that are all
    // views of one state read it once per tell instead of each working it out again.
    template <class T, class Make>
    void tellHolding(std::optional<T>& held, Make make) {
        held.reset();
        held = make();
        tell();
        held.reset();
    }

private:
    ToldProperties(QObject* presenter, const QMetaObject& type, std::initializer_list<int> ownSignals);

    QObject* presenter_;
    std::vector<QMetaProperty> properties_;
    // Parallel to `properties_`; empty until first told.
    QVariantList told_;
};

} // namespace tessavo
