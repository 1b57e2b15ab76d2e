import QtQuick
import QtQuick.Window

Window {
    id: window
    objectName: "mainWindow"
    width: 1280
    height: 800
    minimumWidth: 480
    minimumHeight: 360
    visible: true
    title: "Tessavo"

    // The main game view fills the window; later screens replace this placeholder.
    Item {
        id: mainGameView
        objectName: "mainGameView"
        anchors.fill: parent
    }
}
