import QtQuick
import QtQuick.Layouts
import Tessavo

// A switch with a symbol and two lines of label. It keeps no state: it shows `checked` and reports a flip
// with the value proposed, so that what it shows is always what the setting holds.
Item {
    id: row

    property bool checked: false
    property string symbol
    property color symbolColor: TessavoPalette.electricCyanText
    property string title
    property string subtitle
    property color tint: TessavoPalette.electricCyan
    signal flipped(bool proposed)

    implicitHeight: Math.max(labels.implicitHeight, 28)
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: checked
    activeFocusOnTab: true
    Keys.onSpacePressed: row.flipped(!row.checked)

    RowLayout {
        anchors.left: parent.left
        anchors.right: track.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        Item {
            visible: row.symbol !== ""
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            Icon {
                objectName: "switchSymbol"
                anchors.centerIn: parent
                symbol: row.symbol
                size: TessavoTypography.title.pixelSize
                color: row.symbolColor
            }
        }
        Column {
            id: labels
            Layout.fillWidth: true
            spacing: 2
            Text {
                width: parent.width
                text: row.title
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: row.subtitle
                font: TessavoTypography.caption
                color: TessavoPalette.textSecondary
                wrapMode: Text.Wrap
            }
        }
    }
    Rectangle {
        id: track
        objectName: "switchTrack"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 46
        height: 26
        radius: 13
        color: row.checked ? row.tint : TessavoPalette.subtleFill
        border.color: TessavoPalette.subtleBorder
        Rectangle {
            width: 22
            height: 22
            radius: 11
            y: 2
            x: row.checked ? track.width - width - 2 : 2
            color: "white"
        }
    }
    MouseArea { anchors.fill: parent; onClicked: row.flipped(!row.checked) }
}
