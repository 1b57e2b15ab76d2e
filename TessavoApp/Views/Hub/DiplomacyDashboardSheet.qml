import QtQuick
import Tessavo

// "Diplomacy & Trade": the dashboard in the main screen's sheet, which carries its "Done" button. The content
// is built each time the sheet shows, so it starts from its defaults and reacts to a tile handed over for trade.
Item {
    id: sheet
    property DiplomacyPart diplomacy

    objectName: "diplomacyDashboardSheet"
    implicitWidth: 420
    implicitHeight: 280
    Accessible.role: Accessible.Pane
    Accessible.name: "Diplomacy & Trade"

    // "Done": the panel haptic, before the screen closes the sheet.
    function done() {
        if (contentLoader.item) contentLoader.item.presenter.done()
    }

    Text {
        id: title
        objectName: "diplomacySheetTitle"
        anchors.top: parent.top
        anchors.left: parent.left
        text: "Diplomacy & Trade"
        font: TessavoTypography.title
        color: TessavoPalette.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Rectangle {
        anchors.fill: contentLoader
        color: TessavoPalette.canvasBackground
        radius: 12
    }

    Loader {
        id: contentLoader
        anchors.top: title.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: sheet.visible && sheet.diplomacy !== null
        sourceComponent: DiplomacyDashboardContent { diplomacy: sheet.diplomacy }
    }
}
