/*
 * Brings the rows a view shows in step with a new list through removals, moves, insertions and
 * value updates, so that views can keep what they hold for rows that stay. Callers give apply the
 * complete list, or applyEntries a list of maps, and rows are matched by id; repeated ids force a
 * full reset. A row's values line up by position with the roles given at construction. Each
 * structural change to rows_ must match the Qt begin and end calls around it.
 */
#include "ViewModels/KeyedListModel.h"

#include <QSet>

#include <iterator>

namespace tessavo {

KeyedListModel::KeyedListModel(QList<QByteArray> roles, QObject* parent)
    : QAbstractListModel(parent), roles_(std::move(roles)) {}

// The list is flat: a valid parent is a row, and rows have no children.
int KeyedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    // Qt::UserRole + 2 reads values[2]. Built-in roles such as Qt::DisplayRole come out negative
    // and give an empty value.
    const int column = role - Qt::UserRole;
    const auto& values = rows_[static_cast<std::size_t>(index.row())].values;
    return column >= 0 && column < values.size() ? values[column] : QVariant();
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + i, roles_[i]);
    return names;
}

int KeyedListModel::indexOf(const QString& id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return static_cast<int>(i);
    return -1;
}

int KeyedListModel::roleIndex(const QByteArray& role) const { return static_cast<int>(roles_.indexOf(role)); }

QVariantList KeyedListModel::column(const QByteArray& role) const {
    QVariantList list;
    const int at = roleIndex(role);
    // An unknown role still gives one empty value per row, so the length equals the row count.
    for (const auto& row : rows_) list.append(at >= 0 && at < row.values.size() ? row.values[at] : QVariant());
    return list;
}

void KeyedListModel::applyEntries(const QVariantList& entries, const QString& idKey) {
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(entries.size()));
    // The whole entry becomes the row's single value, under the first role. Entries lacking idKey
    // get an empty id, and two of those cause a reset.
    for (const auto& entry : entries) rows.push_back({entry.toMap().value(idKey).toString(), {entry}});
    apply(std::move(rows));
}

void KeyedListModel::apply(std::vector<Row> next) {
    const int countBefore = count();
    QSet<QString> nextIDs;
    for (const auto& row : next) nextIDs.insert(row.id);
    // The set drops repeats: ids a, b, a give 2 against 3 rows.
    if (nextIDs.size() != static_cast<qsizetype>(next.size())) {
        // Rows cannot be told apart: start over rather than guess.
        beginResetModel();
        rows_ = std::move(next);
        endResetModel();
        if (count() != countBefore) emit countChanged();
        return;
    }

    // The rows that went, a contiguous run at a time from the end.
    for (int i = count() - 1; i >= 0; --i) {
        if (nextIDs.contains(rows_[static_cast<std::size_t>(i)].id)) continue;
        const int last = i;
        while (i > 0 && !nextIDs.contains(rows_[static_cast<std::size_t>(i - 1)].id)) --i;
        // With rows a, b, c, d and only a and d wanted, b and c go in one call as 1 to 2. Working
        // from the end keeps the lower indices valid.
        beginRemoveRows({}, i, last);
        rows_.erase(rows_.begin() + i, rows_.begin() + last + 1);
        endRemoveRows();
    }

    // Every row left is in `next`: walk it in order, keeping, moving or inserting.
    QSet<QString> present;
    for (const auto& row : rows_) present.insert(row.id);
    const int wanted = static_cast<int>(next.size());
    // Before each step, the rows above `at` already equal the start of `next`.
    for (int at = 0; at < wanted; ++at) {
        auto& want = next[static_cast<std::size_t>(at)];
        if (at < count() && rows_[static_cast<std::size_t>(at)].id == want.id) {
            updateAt(at, std::move(want.values));
            continue;
        }
        if (!present.contains(want.id)) {
            int end = at;
            while (end + 1 < wanted && !present.contains(next[static_cast<std::size_t>(end + 1)].id)) ++end;
            beginInsertRows({}, at, end);
            // Rows a, d becoming a, b, c, d insert 1 to 2 at once; `at` then skips to the end of
            // the run, past the entries moved from.
            rows_.insert(rows_.begin() + at, std::make_move_iterator(next.begin() + at),
                         std::make_move_iterator(next.begin() + end + 1));
            endInsertRows();
            at = end;
            continue;
        }
        // Further down: the rows above `at` are settled, so it moves up.
        int from = at + 1;
        while (rows_[static_cast<std::size_t>(from)].id != want.id) ++from;
        // Moving up, the destination is simply `at`; Qt counts it as the row to insert before. For
        // a, b, c becoming c, a, b that is 2 to 0.
        beginMoveRows({}, from, from, {}, at);
        Row moved = std::move(rows_[static_cast<std::size_t>(from)]);
        rows_.erase(rows_.begin() + from);
        rows_.insert(rows_.begin() + at, std::move(moved));
        endMoveRows();
        updateAt(at, std::move(want.values));
    }
    if (count() != countBefore) emit countChanged();
}

// Returns false for an unknown id and adds no row.
bool KeyedListModel::update(const Row& row) {
    const int at = indexOf(row.id);
    if (at < 0) return false;
    updateAt(at, row.values);
    return true;
}

void KeyedListModel::updateAt(int at, QVariantList values) {
    auto& row = rows_[static_cast<std::size_t>(at)];
    QList<int> changed;
    // Compares up to the longer list, a missing value counting as empty, so roles dropped by a
    // shorter list are reported too.
    const auto width = std::max(values.size(), row.values.size());
    for (qsizetype i = 0; i < width; ++i)
        if (row.values.value(i) != values.value(i)) changed.append(Qt::UserRole + static_cast<int>(i));
    if (changed.isEmpty()) return;
    row.values = std::move(values);
    const QModelIndex index = this->index(at);
    emit dataChanged(index, index, changed);
}

} // namespace tessavo
