#pragma once

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QVariantList>

#include <vector>

namespace tessavo {

// Tells a presenter's change signal only when a property it notifies reads differently than when it was last
// told, or the signal went out some other way since: a command that moved nothing a presenter shows costs its
// screens no binding. Values without a comparison always count as moved.
class ToldProperties : public QObject {
public:
    template <class Presenter>
    ToldProperties(Presenter* presenter, void (Presenter::*signal)())
        : ToldProperties(presenter, Presenter::staticMetaObject, QMetaMethod::fromSignal(signal)) {
        connect(presenter, signal, this, [this] {
            if (!telling_) stale_ = true;
        });
    }

    // Reads the properties and emits the signal when any moved.
    void tell();

private:
    ToldProperties(QObject* presenter, const QMetaObject& type, QMetaMethod signal);

    QObject* presenter_;
    QMetaMethod signal_;
    std::vector<QMetaProperty> properties_;
    QVariantList told_;
    bool stale_ = true;
    bool telling_ = false;
};

} // namespace tessavo
