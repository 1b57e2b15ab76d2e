#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tessavo {

// A list shown in QML whose rows are keyed by a stable id. A new list is applied as the fewest row changes:
// rows whose id went are removed, new ids inserted in place, rows that changed place moved, and rows whose
// values changed told with the roles that changed. A delegate is made anew only for a new row; the others keep
// their objects and re-read only what changed.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // One value per role, in the order of the roles given to the model.
    struct Row {
        QString id;
        QVariantList values;
        bool operator==(const Row&) const = default;
    };

    explicit KeyedListModel(QList<QByteArray> roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<Row>& rows() const { return rows_; }
    // The row's position, or -1.
    int indexOf(const QString& id) const;
    // The value of `role` in every row, in order.
    QVariantList column(const QByteArray& role) const;

    // Makes the rows those of `next` (ids unique) with the fewest changes.
    void apply(std::vector<Row> next);
    // One row per entry, keyed by the entry's `idKey` value and holding the entry whole as its one role: a list
    // that QML read as a whole array, shown row by row with the delegates it had.
    void applyEntries(const QVariantList& entries, const QString& idKey);
    // The row with `row.id` takes its values; false when no row has that id.
    bool update(const Row& row);

signals:
    void countChanged();

private:
    void updateAt(int at, QVariantList values);
    int roleIndex(const QByteArray& role) const;

    QList<QByteArray> roles_;
    std::vector<Row> rows_;
};

} // namespace tessavo
