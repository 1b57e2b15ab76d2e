#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Views/HUD/DragPreviewPill.h"
#include "Views/ToldProperties.h"

namespace tessavo {

class SelectionPart;
class TileCommandsPart;

// The slingshot drag's preview pill: rebuilt from the selection's drag source and target whenever either moves
// or the world changes, with the tile commands' reading of what the drag would do. The main screen decides
// when it shows and where.
class DragPreviewPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ViewModels/SelectionPart.h")
    Q_MOC_INCLUDE("ViewModels/TileCommandsPart.h")
    Q_PROPERTY(tessavo::SelectionPart* selection READ selection WRITE setSelection NOTIFY partsChanged)
    Q_PROPERTY(tessavo::TileCommandsPart* tileCommands READ tileCommands WRITE setTileCommands NOTIFY partsChanged)
    // A drag runs from a tile the world holds.
    Q_PROPERTY(bool hasPill READ hasPill NOTIFY hasPillChanged)
    Q_PROPERTY(bool isCancel READ isCancel NOTIFY isCancelChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY symbolChanged)
    // "orange" or a palette token's name.
    Q_PROPERTY(QString accent READ accent NOTIFY accentChanged)
    Q_PROPERTY(bool isTextGold READ isTextGold NOTIFY isTextGoldChanged)

public:
    explicit DragPreviewPresenter(QObject* parent = nullptr);

    SelectionPart* selection() const { return selection_; }
    void setSelection(SelectionPart* selection);
    TileCommandsPart* tileCommands() const { return commands_; }
    void setTileCommands(TileCommandsPart* commands);

    const std::optional<hud::DragPreviewPill>& pill() const { return pill_; }
    bool hasPill() const { return pill_.has_value(); }
    bool isCancel() const { return pill_ && pill_->previewCase == hud::DragPreviewCase::cancel; }
    QString text() const { return pill_ ? QString::fromStdString(pill_->text) : QString(); }
    QString symbol() const { return pill_ ? QString::fromStdString(pill_->symbol) : QString(); }
    QString accent() const { return pill_ ? QString::fromStdString(pill_->accent) : QString(); }
    bool isTextGold() const { return pill_ && pill_->isTextGold; }

signals:
    void partsChanged();
    void hasPillChanged();
    void isCancelChanged();
    void textChanged();
    void symbolChanged();
    void accentChanged();
    void isTextGoldChanged();

private:
    void rebuild();

    QPointer<SelectionPart> selection_;
    QPointer<TileCommandsPart> commands_;
    std::optional<hud::DragPreviewPill> pill_;
    ToldProperties told_{this, &DragPreviewPresenter::partsChanged};
};

} // namespace tessavo
