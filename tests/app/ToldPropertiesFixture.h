#pragma once

#include "Views/ToldProperties.h"

#include <QMetaMethod>
#include <QObject>
#include <QSignalSpy>
#include <QVariantList>

#include <memory>
#include <string>
#include <vector>

namespace tessavo {

// A presenter with a value, a list and two values sharing one signal told for it, and one value it tells itself.
class ToldPropertiesFixture final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int reserve MEMBER reserve NOTIFY reserveChanged)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString label MEMBER label NOTIFY lookChanged)
    Q_PROPERTY(QString tint MEMBER tint NOTIFY lookChanged)
    Q_PROPERTY(bool expanded MEMBER expanded NOTIFY expandedChanged)

public:
    int reserve = 0;
    std::vector<int> rowValues;
    QString label;
    QString tint;
    bool expanded = false;
    ToldProperties told{this, &ToldPropertiesFixture::expandedChanged};

    // Built afresh at every read, as the screens' lists are.
    QVariantList rows() const {
        QVariantList list;
        for (const int value : rowValues) list.append(value);
        return list;
    }

signals:
    void reserveChanged();
    void rowsChanged();
    void lookChanged();
    void expandedChanged();
};

// Watches every signal a presenter class declares itself, to name those emitted since the last look.
class SignalsTold {
public:
    explicit SignalsTold(const QObject& object) {
        const QMetaObject& type = *object.metaObject();
        for (int i = type.methodOffset(); i < type.methodCount(); ++i)
            if (type.method(i).methodType() == QMetaMethod::Signal)
                spies_.push_back(std::make_unique<QSignalSpy>(&object, type.method(i)));
    }
    // The signals emitted, in declaration order, each as many times as it went out.
    std::vector<std::string> take() {
        std::vector<std::string> names;
        for (const auto& spy : spies_) {
            names.insert(names.end(), std::size_t(spy->count()), spy->signal().split('(').front().toStdString());
            spy->clear();
        }
        return names;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

} // namespace tessavo
