#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "Views/Diorama/DioramaBoardDecorations.h"

namespace tessavo {

class GameMapHost;
class HexBoardCanvas;
class HexMapCoordinator;
class MapSurface;

// Puts the game's board on a map surface: a coordinator over the view model, with the board and the diorama's
// props and effects on it drawn through the surface's board painter. It stands above the map and the diorama
// and puts the two together. Set both properties (once each); the binding lasts while both live.
class GameMapBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QObject* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(bool attached READ isAttached NOTIFY attachedChanged)

public:
    explicit GameMapBinding(QObject* parent = nullptr);
    ~GameMapBinding() override;

    QObject* viewModel() const;
    void setViewModel(QObject* viewModel);
    QObject* surface() const;
    void setSurface(QObject* surface);
    bool isAttached() const { return coordinator_ != nullptr; }
    // The board drawn on the surface while attached.
    HexBoardCanvas* boardCanvas() const { return board_.get(); }

signals:
    void viewModelChanged();
    void surfaceChanged();
    void attachedChanged();

private:
    void rebind();
    void release(bool viewModelGone);

    QPointer<QObject> viewModel_;
    QPointer<MapSurface> surface_;
    std::unique_ptr<GameMapHost> host_;
    DioramaBoardDecorations decorations_;
    std::unique_ptr<HexBoardCanvas> board_;
    std::unique_ptr<HexMapCoordinator> coordinator_;
    std::vector<QMetaObject::Connection> endings_;
};

}  // namespace tessavo
