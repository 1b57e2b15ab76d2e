import QtQuick
import Tessavo

// The main game screen. It owns the game's view model for its whole life, and holds the map; the HUD and
// sheets that come with the screens that follow read the view model and act through it.
Rectangle {
    id: mainGameView
    objectName: "mainGameView"
    color: TessavoPalette.canvasBackground

    readonly property GameViewModel viewModel: GameViewModel {
        objectName: "gameViewModel"
    }

    MapSurface {
        id: mapSurface
        objectName: "mapSurface"
        anchors.fill: parent
        focus: true
        // With no appearance of its own, the map follows the window's.
        inheritedDark: TessavoPalette.dark

        // The tile layer's licence asks for its attribution on the map at all times.
        Rectangle {
            id: attribution
            objectName: "mapAttribution"
            visible: mapSurface.attribution.length > 0
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: attributionText.implicitWidth + 10
            height: attributionText.implicitHeight + 4
            color: mapSurface.dark ? "#B3101418" : "#B3FFFFFF"
            Accessible.role: Accessible.Link
            Accessible.name: attributionText.text

            Text {
                id: attributionText
                anchors.centerIn: parent
                text: mapSurface.attribution
                font.pixelSize: 11
                color: mapSurface.dark ? "#D0D6DE" : "#333333"
            }

            MouseArea {
                anchors.fill: parent
                enabled: mapSurface.attributionLink.length > 0
                cursorShape: Qt.PointingHandCursor
                onClicked: Qt.openUrlExternally(mapSurface.attributionLink)
            }
        }
    }
}
