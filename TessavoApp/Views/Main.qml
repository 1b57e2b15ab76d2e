import QtQuick
import QtQuick.Window
import Tessavo

Window {
    id: window
    objectName: "mainWindow"
    width: 1280
    height: 800
    minimumWidth: 480
    minimumHeight: 360
    visible: true
    title: "Tessavo"
    color: TessavoPalette.canvasBackground

    // The window's one content: the main game view.
    MainGameView {
        anchors.fill: parent
    }

    // The desktop's quit key closes the window, as its close button does.
    Shortcut {
        objectName: "quitShortcut"
        sequences: [StandardKey.Quit]
        onActivated: window.close()
    }
}
