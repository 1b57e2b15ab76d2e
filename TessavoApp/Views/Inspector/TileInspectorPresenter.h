#pragma once

#include "Models/DiplomaticRelation.h"
#include "Models/HexTile.h"
#include "Services/AppThemeMode.h"
#include "ViewModels/InspectorReads.h"
#include "ViewModels/PresenterInput.h"
#include "Views/PresenterRefresh.h"
#include "Views/ToldProperties.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

namespace tessavo {

class DiplomacyPart;
class SelectionPart;

// One item of an inspector action bar, as the card draws it. Colours are specs the card resolves for the
// current appearance: a palette token ("sovereignGold"), "white", or "#RRGGBB", each optionally followed by
// "@" and an opacity.
struct InspectorDockButton {
    // "primary" (gradient call to action), "secondary" (glass, tinted icon), "pill" (not clickable) or
    // "holdToPour" (the Stack button).
    std::string kind;
    // What activate() is called with.
    std::string id;
    std::string title;
    std::string symbol;
    bool enabled = true;
    bool active = false;
    std::string tint;
    std::string top;
    std::string bottom;
    std::string foreground;
    std::string accessibilityLabel;
    // The Stack button's tile, its lift into command-ready and whether a tap calls activate(id) instead.
    HexCoordinate pourCoordinate;
    bool autoLiftIfCommandReady = false;
    bool overridesTap = false;

    bool operator==(const InspectorDockButton&) const = default;
};

struct InspectorChip {
    std::string title;
    std::string value;
    std::string symbol;
    std::string tint;
    std::string accessibilityLabel;
    bool operator==(const InspectorChip&) const = default;
};

// The tile inspector card for the selected tile: its header, status strip and the one action bar chosen by who
// owns the tile, recomputed from the selection and the inspector's queries at every read; and the card's own
// view state (expanded, the swipe's offset, the Re-Pick Base confirmation).
class TileInspectorPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/DiplomacyPart.h")
    Q_MOC_INCLUDE("ViewModels/SelectionPart.h")
    Q_PROPERTY(tessavo::SelectionPart* selection READ selection WRITE setSelection NOTIFY inputsChanged)
    Q_PROPERTY(tessavo::DiplomacyPart* diplomacy READ diplomacy WRITE setDiplomacy NOTIFY inputsChanged)
    // Objects implementing InspectorReads and InspectorCommands (the view model).
    Q_PROPERTY(QObject* reads READ readsObject WRITE setReads NOTIFY inputsChanged)
    Q_PROPERTY(QObject* commands READ commandsObject WRITE setCommands NOTIFY inputsChanged)

    Q_PROPERTY(bool hasTile READ hasTile NOTIFY hasTileChanged)
    Q_PROPERTY(int tileQ READ tileQ NOTIFY tileQChanged)
    Q_PROPERTY(int tileR READ tileR NOTIFY tileRChanged)
    // "owned", "rival" or "wild".
    Q_PROPERTY(QString ownership READ ownership NOTIFY ownershipChanged)
    Q_PROPERTY(QString borderColor READ borderColor NOTIFY borderColorChanged)

    // ---- Header ----
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY badgeTextChanged)
    Q_PROPERTY(QString badgeTint READ badgeTint NOTIFY badgeTintChanged)
    // The tile glyph: an emoji (a landmark) or a symbol on the biome's colour.
    Q_PROPERTY(QString glyphEmoji READ glyphEmoji NOTIFY glyphEmojiChanged)
    Q_PROPERTY(QString glyphSymbol READ glyphSymbol NOTIFY glyphSymbolChanged)
    Q_PROPERTY(QString glyphSymbolColor READ glyphSymbolColor NOTIFY glyphSymbolColorChanged)
    Q_PROPERTY(QColor glyphColor READ glyphColor NOTIFY glyphColorChanged)
    // {title, value, symbol, tint, accessibilityLabel}; none on a wild tile.
    Q_PROPERTY(QVariantList chips READ qmlChips NOTIFY chipsChanged)
    // Empty when not shown.
    Q_PROPERTY(QString incomeText READ incomeText NOTIFY incomeTextChanged)
    Q_PROPERTY(QString expandSymbol READ expandSymbol NOTIFY expandSymbolChanged)
    Q_PROPERTY(QString expandAccessibilityLabel READ expandAccessibilityLabel NOTIFY expandAccessibilityLabelChanged)

    // ---- Status strip ----
    // "" (nothing), "aim" (a badge pill), "text" or "odds" (a chip, then the text).
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY statusKindChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString statusTint READ statusTint NOTIFY statusTintChanged)
    Q_PROPERTY(QString oddsText READ oddsText NOTIFY oddsTextChanged)
    Q_PROPERTY(QString oddsTint READ oddsTint NOTIFY oddsTintChanged)

    // ---- Action bar ----
    // {kind, id, title, symbol, enabled, active, tint, top, bottom, foreground, accessibilityLabel, q, r,
    // autoLiftIfCommandReady, overridesTap}, left to right.
    Q_PROPERTY(QVariantList buttons READ qmlButtons NOTIFY buttonsChanged)

    // ---- View state ----
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY isExpandedChanged)
    Q_PROPERTY(double dragOffsetY READ dragOffsetY NOTIFY dragOffsetYChanged)
    // The spring of the latest change of the two above: {response, damping}; none for a change that follows
    // the finger.
    Q_PROPERTY(QVariantMap spring READ spring NOTIFY springChanged)

    // ---- Re-Pick Base confirmation ----
    Q_PROPERTY(bool isShowingRePickConfirmation READ isShowingRePickConfirmation NOTIFY rePickConfirmationChanged)
    Q_PROPERTY(QString rePickConfirmationTitle READ rePickConfirmationTitle CONSTANT)
    Q_PROPERTY(QString rePickConfirmationMessage READ rePickConfirmationMessage CONSTANT)
    Q_PROPERTY(QString rePickConfirmationAction READ rePickConfirmationAction CONSTANT)

public:
    explicit TileInspectorPresenter(QObject* parent = nullptr);
    ~TileInspectorPresenter() override;

    SelectionPart* selection() const { return selection_; }
    void setSelection(SelectionPart* selection);
    DiplomacyPart* diplomacy() const { return diplomacy_; }
    void setDiplomacy(DiplomacyPart* diplomacy);
    QObject* readsObject() const { return reads_.object(); }
    void setReads(QObject* reads);
    QObject* commandsObject() const { return commands_.object(); }
    void setCommands(QObject* commands);

    // The selected tile as the card shows it.
    std::optional<HexTile> tile() const;
    bool hasTile() const { return tile().has_value(); }
    int tileQ() const;
    int tileR() const;
    QString ownership() const;
    QString borderColor() const;

    QString title() const;
    QString badgeText() const;
    QString badgeTint() const;
    QString glyphEmoji() const;
    QString glyphSymbol() const;
    QString glyphSymbolColor() const;
    QColor glyphColor() const;
    std::vector<InspectorChip> chips() const;
    QString incomeText() const;
    QString expandSymbol() const;
    QString expandAccessibilityLabel() const;

    QString statusKind() const;
    QString statusText() const;
    QString statusTint() const;
    QString oddsText() const;
    QString oddsTint() const;

    std::vector<InspectorDockButton> dockButtons() const;

    bool isExpanded() const { return isExpanded_; }
    double dragOffsetY() const { return dragOffsetY_; }
    QVariantMap spring() const;

    bool isShowingRePickConfirmation() const { return isShowingRePickConfirmation_; }
    QString rePickConfirmationTitle() const;
    QString rePickConfirmationMessage() const;
    QString rePickConfirmationAction() const;

    // The grab handle, the chevron and the drawer buttons of the bars.
    Q_INVOKABLE void toggleExpanded();
    // The close button: the selection is cleared, and with it the card.
    Q_INVOKABLE void close();
    // The info box's vertical swipe: translation while it changes, and at its end with the distance the
    // finger's momentum would still carry it downwards.
    Q_INVOKABLE void dragChanged(double dx, double dy);
    Q_INVOKABLE void dragEnded(double dx, double dy, double momentum);
    // A click on the bar's button of this id (the Stack button's tap when it overrides the tap).
    Q_INVOKABLE void activate(const QString& id);
    Q_INVOKABLE void confirmRePickBase();
    Q_INVOKABLE void cancelRePickBase();

    // A colour spec of this presenter resolved for an appearance; pass `dark` so bindings re-evaluate when it
    // flips.
    Q_INVOKABLE QColor color(const QString& spec, bool dark) const;
    static QColor resolveColor(const QString& spec, ColorScheme scheme);

signals:
    void inputsChanged();
    void hasTileChanged();
    void tileQChanged();
    void tileRChanged();
    void ownershipChanged();
    void borderColorChanged();
    void titleChanged();
    void badgeTextChanged();
    void badgeTintChanged();
    void glyphEmojiChanged();
    void glyphSymbolChanged();
    void glyphSymbolColorChanged();
    void glyphColorChanged();
    void chipsChanged();
    void incomeTextChanged();
    void expandSymbolChanged();
    void expandAccessibilityLabelChanged();
    void statusKindChanged();
    void statusTextChanged();
    void statusTintChanged();
    void oddsTextChanged();
    void oddsTintChanged();
    void buttonsChanged();
    void isExpandedChanged();
    void dragOffsetYChanged();
    void springChanged();
    void rePickConfirmationChanged();

private:
    // The selected tile as the header, the status strip and the action bars read it.
    struct Situation {
        HexTile tile;
        bool isOwnedByPlayer = false;
        bool isRivalOwned = false;
        std::int64_t distToOwned = 99;
        std::int64_t hxBalance = 0;
        // The adjacent own tile an attack or a claim would go from.
        std::optional<HexTile> source;
        std::string owner;
        DiplomaticRelation relation = DiplomaticRelation::neutral;
    };
    // A text with its tint.
    struct Line {
        std::string text;
        std::string tint;
    };
    Line ownerOrStatusBadge() const;
    Line statusLine() const;
    Line oddsChip() const;
    std::optional<Situation> situation() const;
    std::vector<InspectorDockButton> ownedBar(const Situation& s) const;
    std::vector<InspectorDockButton> wildBar(const Situation& s) const;
    std::vector<InspectorDockButton> rivalBar(const Situation& s) const;
    InspectorDockButton structureButton(const HexTile& tile) const;
    void selectionChanged();
    // Follows the selection, the reads and the map's gesture, once per settled change of any.
    void rewire();
    void setExpanded(bool expanded, double response, double damping);
    void setDragOffset(double offset, std::optional<std::pair<double, double>> spring);
    void setSpring(std::optional<std::pair<double, double>> spring);
    void panelHaptic();
    QVariantList qmlChips() const;
    QVariantList qmlButtons() const;

    QPointer<SelectionPart> selection_;
    QPointer<DiplomacyPart> diplomacy_;
    PresenterInput<InspectorReads> reads_;
    PresenterInput<InspectorCommands> commands_;
    // The card's own state is told as it changes, the rest once a burst of the inputs' signals settles.
    ToldProperties told_{this,
                         &TileInspectorPresenter::inputsChanged,
                         &TileInspectorPresenter::isExpandedChanged,
                         &TileInspectorPresenter::dragOffsetYChanged,
                         &TileInspectorPresenter::springChanged,
                         &TileInspectorPresenter::rePickConfirmationChanged};
    PresenterRefresh settled_{[this] { told_.tell(); }, this};
    std::optional<HexCoordinate> shownCoordinate_;
    bool isExpanded_ = false;
    double dragOffsetY_ = 0;
    std::optional<std::pair<double, double>> spring_;
    bool isShowingRePickConfirmation_ = false;
};

} // namespace tessavo
