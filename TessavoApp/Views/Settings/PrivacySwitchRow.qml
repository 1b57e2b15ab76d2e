import QtQuick
import Tessavo

// A switch that shows a view-model value and keeps no state of its own: a flip asks for the other value, and
// the switch follows whatever the view model then holds.
Item {
    id: row

    property string title
    property string detail
    property bool checked
    property color tint
    property color subtextColor
    signal toggled(bool value)

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(labels.implicitHeight, 31)
    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.checked: checked
    Accessible.checkable: true

    Column {
        id: labels
        anchors.left: parent.left
        anchors.right: track.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: row.objectName + "Title"
            width: parent.width
            text: row.title
            font.pixelSize: 15
            font.weight: Font.Medium
            color: "white"
            wrapMode: Text.Wrap
        }
        Text {
            objectName: row.objectName + "Detail"
            width: parent.width
            text: row.detail
            font.pixelSize: 11
            color: row.subtextColor
            wrapMode: Text.Wrap
        }
    }
    Rectangle {
        id: track
        objectName: row.objectName + "Track"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 51
        height: 31
        radius: 15.5
        color: row.checked ? row.tint : Qt.rgba(0.47, 0.47, 0.5, 0.32)
        Rectangle {
            width: 27
            height: 27
            radius: 13.5
            y: 2
            x: row.checked ? parent.width - width - 2 : 2
            color: "white"
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.toggled(!row.checked)
    }
}
