#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Models/HexCoordinate.h"

namespace tessavo {

class GameViewModel;

// The expanded inspector's drawer for one tile: its sections in order, each as a map of exact texts, tints and
// states (see InspectorDrawerSections.h), and the sections' buttons. Follows the view model's selection unless
// given a coordinate of its own.
class InspectorDrawerPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tessavo::GameViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    // {q, r}, or null for the view model's selected coordinate.
    Q_PROPERTY(QVariant coordinate READ coordinate WRITE setCoordinate NOTIFY coordinateChanged)
    // Each: {id, kind, isFramed, shelfWidth, border {token, opacity}, and the section's own fields}.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)

public:
    explicit InspectorDrawerPresenter(QObject* parent = nullptr);

    GameViewModel* viewModel() const { return viewModel_; }
    void setViewModel(GameViewModel* viewModel);
    QVariant coordinate() const;
    void setCoordinate(const QVariant& coordinate);
    // The inspected tile's coordinate: the one given, else the selection.
    std::optional<HexCoordinate> inspectedCoordinate() const;

    QVariantList sections() const;

    // A token name or "#RRGGBB" at an opacity, in the given appearance.
    Q_INVOKABLE QColor tintColor(const QString& token, double opacity, bool dark) const;

    // ---- The sections' buttons ----
    // A cell of the source grid (rival picker or March Source selector).
    Q_INVOKABLE void chooseSource(int q, int r);
    // The ranged card of this kind (its case name): aims, or cancels its own aim.
    Q_INVOKABLE void toggleAim(const QString& kind);
    // The rival strike card: attacks at war, asks to declare war when neutral.
    Q_INVOKABLE void strike();
    // Structure by its case name ("market").
    Q_INVOKABLE void build(const QString& improvement);
    Q_INVOKABLE void upgrade();
    Q_INVOKABLE void demolish();
    Q_INVOKABLE void lend(int amount);
    Q_INVOKABLE void recall(const QString& loanID);
    Q_INVOKABLE void openTileTrade();

signals:
    void viewModelChanged();
    void coordinateChanged();
    void changed();

private:
    void panelDismissHaptic();

    QPointer<GameViewModel> viewModel_;
    std::optional<HexCoordinate> coordinate_;
};

} // namespace tessavo
