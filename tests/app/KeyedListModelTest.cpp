// The keyed list model: a new list reaches the view as the row changes it needs (removed, inserted, moved,
// changed per role), checked by replaying those changes on a copy and by what was told.

#include "ViewModels/KeyedListModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Row = KeyedListModel::Row;

// "a1 b1 c2": ids a, b, c with the texts "1", "1", "2" for the role `text`, and "x" for the role `other`.
std::vector<Row> rowsFrom(const std::string& spec) {
    std::vector<Row> rows;
    std::size_t at = 0;
    while (at < spec.size()) {
        // When no space is left, find returns npos, and the minimum turns that into the end of the
        // text, so the last word needs no trailing space.
        const auto end = std::min(spec.find(' ', at), spec.size());
        const std::string word = spec.substr(at, end - at);
        // Skips the empty words that doubled or leading spaces produce, so an empty text gives no
        // rows.
        if (!word.empty())
            rows.push_back({QString::fromStdString(word.substr(0, 1)),
                            {QString::fromStdString(word.substr(1)), QStringLiteral("x")}});
        // Steps past the space. After the last word this lands one beyond the end, which ends the
        // loop: for "a1 b1" the position goes 0, 3, 6.
        at = end + 1;
    }
    return rows;
}

// The changes the model told, as a view that follows them would see them.
struct Recorder {
    // The handlers capture this and are connected without a context object, so the model must not
    // change once the recorder is gone. In these tests the recorder is declared after its model
    // and is destroyed first.
    explicit Recorder(KeyedListModel& model) : model(model) {
        // The copy starts from the rows already shown, because signals sent before the recorder
        // existed are not replayed.
        for (int i = 0; i < model.rowCount(); ++i) mirror.push_back(model.rows()[std::size_t(i)]);
        QObject::connect(&model, &KeyedListModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            // Going upwards keeps each index right, as the earlier rows are in place by then. The
            // new rows are read from the model during the signal, so each step must already be
            // applied to its rows when it is told.
            for (int i = first; i <= last; ++i) mirror.insert(mirror.begin() + i, this->model.rows()[std::size_t(i)]);
            inserted += last - first + 1;
        });
        QObject::connect(&model, &KeyedListModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            // The signal's last row is inclusive while erase wants one past the end, hence the +
            // 1.
            mirror.erase(mirror.begin() + first, mirror.begin() + last + 1);
            removed += last - first + 1;
        });
        QObject::connect(&model, &KeyedListModel::rowsMoved,
                         [this](const QModelIndex&, int first, int, const QModelIndex&, int destination) {
                             // Replays a single row per move and ignores the signal's last row, so
                             // a block move told as one signal would leave the copy wrong.
                             Row row = mirror[std::size_t(first)];
                             mirror.erase(mirror.begin() + first);
                             // Qt gives the destination as a position before the move. Once the
                             // row is taken out, later positions shift down by one: moving row 0
                             // to destination 3 in a list of three inserts at 2, the end.
                             mirror.insert(mirror.begin() + (destination > first ? destination - 1 : destination), row);
                             ++moved;
                         });
        QObject::connect(&model, &KeyedListModel::dataChanged,
                         [this](const QModelIndex& top, const QModelIndex& bottom, const QList<int>& roles) {
                             for (int i = top.row(); i <= bottom.row(); ++i) {
                                 mirror[std::size_t(i)] = this->model.rows()[std::size_t(i)];
                                 changedRows.push_back(this->model.rows()[std::size_t(i)].id.toStdString());
                             }
                             // Roles are collected from all change signals with repeats kept, so a
                             // role told twice shows up twice.
                             changedRoles += roles;
                         });
        QObject::connect(&model, &KeyedListModel::modelReset, [this] {
            mirror = this->model.rows();
            ++resets;
        });
    }
    KeyedListModel& model;
    std::vector<Row> mirror;
    int inserted = 0, removed = 0, moved = 0, resets = 0;
    std::vector<std::string> changedRows;
    QList<int> changedRoles;
};

TEST(KeyedListModel, AppliesANewListAsTheRowChangesItNeeds) {
    struct Case {
        const char* before;
        const char* after;
        int inserted, removed, moved;
        std::vector<std::string> changed;
    };
    // The counts are the smallest set of steps: bringing c to the front is one move, not two. The
    // last row mixes all kinds: b is removed, x inserted, c moved ahead of a and its text changed.
    const Case cases[] = {
        {"", "a1 b1 c1", 3, 0, 0, {}},
        {"a1 b1 c1", "a1 b1 c1", 0, 0, 0, {}},
        {"a1 b1 c1", "a1 b2 c1", 0, 0, 0, {"b"}},
        {"a1 b1 c1", "n1 a1 b1 c1", 1, 0, 0, {}},
        {"a1 b1 c1", "a1 n1 m1 b1 c1", 2, 0, 0, {}},
        {"a1 b1 c1", "a1 c1", 0, 1, 0, {}},
        {"a1 b1 c1 d1", "a1 d1", 0, 2, 0, {}},
        {"a1 b1 c1", "", 0, 3, 0, {}},
        {"a1 b1 c1", "c1 a1 b1", 0, 0, 1, {}},
        {"a1 b1 c1", "x1 c2 a1", 1, 1, 1, {"c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        KeyedListModel model({"text", "other"});
        // The starting rows are applied before the recorder and the spy are attached, so set-up is
        // not counted.
        model.apply(rowsFrom(c.before));
        Recorder recorder(model);
        QSignalSpy counts(&model, &KeyedListModel::countChanged);

        model.apply(rowsFrom(c.after));

        EXPECT_EQ(model.rows(), rowsFrom(c.after));
        EXPECT_EQ(recorder.mirror, rowsFrom(c.after));
        EXPECT_EQ(recorder.inserted, c.inserted);
        EXPECT_EQ(recorder.removed, c.removed);
        EXPECT_EQ(recorder.moved, c.moved);
        EXPECT_EQ(recorder.resets, 0);
        EXPECT_EQ(recorder.changedRows, c.changed);
        // The count changes when insertions and removals do not cancel out. In the last case one
        // of each leaves three rows, so no signal is expected.
        EXPECT_EQ(counts.count(), c.inserted == c.removed ? 0 : 1);
    }
}

TEST(KeyedListModel, TellsOnlyTheRolesThatChanged) {
    KeyedListModel model({"text", "other"});
    model.apply(rowsFrom("a1 b1"));
    Recorder recorder(model);

    EXPECT_TRUE(model.update({"b", {QStringLiteral("1"), QStringLiteral("y")}}));
    EXPECT_EQ(recorder.changedRows, std::vector<std::string>{"b"});
    // Roles are numbered from Qt::UserRole in the order given to the constructor, so "other" is
    // the second, at + 1. The text stayed "1" and must not be told.
    EXPECT_EQ(recorder.changedRoles, QList<int>{Qt::UserRole + 1});
    EXPECT_EQ(model.data(model.index(1), Qt::UserRole + 1).toString(), "y");
    EXPECT_EQ(model.roleNames().value(Qt::UserRole + 1), "other");

    // The same values again, or an id not shown: nothing to tell.
    EXPECT_TRUE(model.update({"b", {QStringLiteral("1"), QStringLiteral("y")}}));
    // The result says whether the id is shown, not whether something changed: the identical update
    // above returns true, the unknown id false.
    EXPECT_FALSE(model.update({"z", {QStringLiteral("1"), QStringLiteral("y")}}));
    EXPECT_EQ(recorder.changedRows.size(), 1u);
    EXPECT_EQ(model.column("text"), (QVariantList{QStringLiteral("1"), QStringLiteral("1")}));
}

// With an id used twice, rows can no longer be matched between the old and the new list, so the
// model falls back to a reset and still ends with the right rows.
TEST(KeyedListModel, AListWithARepeatedIDStartsOver) {
    KeyedListModel model({"text", "other"});
    model.apply(rowsFrom("a1 b1"));
    Recorder recorder(model);
    model.apply(rowsFrom("a1 a2 b1"));
    EXPECT_EQ(recorder.resets, 1);
    EXPECT_EQ(model.rows(), rowsFrom("a1 a2 b1"));
}

} // namespace TESSAVO_FILE_LOCAL
} // namespace tessavo
