import QtQuick
import Tessavo

// The main game screen. Its map, HUD and sheets come with the screens that follow; for now it holds the
// canvas they will be drawn on.
Rectangle {
    id: mainGameView
    objectName: "mainGameView"
    color: TessavoPalette.canvasBackground
}
