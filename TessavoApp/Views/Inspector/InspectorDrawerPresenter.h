#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Models/HexCoordinate.h"
#include "ViewModels/InspectorReads.h"
#include "ViewModels/PresenterInput.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"

namespace tessavo {

class DiplomacyPart;
class SelectionPart;

// The expanded inspector's drawer for one tile: its sections in order, each as a map of exact texts, tints and
// states (see InspectorDrawerSections.h), and the sections' buttons. Follows the selection unless given a
// coordinate of its own. It reads the selection and diplomacy parts and the inspector's queries.
class InspectorDrawerPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/DiplomacyPart.h")
    Q_MOC_INCLUDE("ViewModels/SelectionPart.h")
    Q_PROPERTY(tessavo::SelectionPart* selection READ selection WRITE setSelection NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::DiplomacyPart* diplomacy READ diplomacy WRITE setDiplomacy NOTIFY inputsChanged)
    // Objects implementing InspectorReads and InspectorCommands (the view model).
    Q_PROPERTY(QObject* reads READ readsObject WRITE setReads NOTIFY inputsChanged)
    Q_PROPERTY(QObject* commands READ commandsObject WRITE setCommands NOTIFY inputsChanged)
    // {q, r}, or null for the view model's selected coordinate.
    Q_PROPERTY(QVariant coordinate READ coordinate WRITE setCoordinate NOTIFY coordinateChanged)
    // Each: {id, kind, isFramed, shelfWidth, border {token, opacity}, and the section's own fields}.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)

public:
    explicit InspectorDrawerPresenter(QObject* parent = nullptr);

    SelectionPart* selection() const { return selection_; }
    void setSelection(SelectionPart* selection);
    DiplomacyPart* diplomacy() const { return diplomacy_; }
    void setDiplomacy(DiplomacyPart* diplomacy);
    QObject* readsObject() const { return reads_.object(); }
    void setReads(QObject* reads);
    QObject* commandsObject() const { return commands_.object(); }
    void setCommands(QObject* commands);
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
    void inputsChanged();
    void coordinateChanged();
    void sectionsChanged();

private:
    void panelDismissHaptic();
    bool canRead() const { return selection_ && reads_; }
    void rewire();
    QVariantList composedSections() const;
    // Tells the sections when they read differently, composed once for the compare and the screen's read.
    void tell();

    QPointer<SelectionPart> selection_;
    QPointer<DiplomacyPart> diplomacy_;
    PresenterInput<InspectorReads> reads_;
    PresenterInput<InspectorCommands> commands_;
    std::optional<HexCoordinate> coordinate_;
    ToldProperties told_{this, &InspectorDrawerPresenter::inputsChanged, &InspectorDrawerPresenter::coordinateChanged};
    // The selection's and the world's signals come in bursts while a command runs: told once it settles.
    PresenterRefresh settled_{[this] { tell(); }, this};
    std::optional<QVariantList> heldSections_;
};

} // namespace tessavo
