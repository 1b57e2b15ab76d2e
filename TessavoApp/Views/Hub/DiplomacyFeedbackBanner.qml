import QtQuick
import QtQuick.Layouts
import Tessavo

// The outcome of the latest dashboard action; it slides in from the top and fades.
Item {
    id: banner

    property string message: ""
    // The last text, kept while the banner leaves.
    property string shownMessage: ""
    onMessageChanged: if (message !== "") shownMessage = message

    objectName: "diplomacyFeedbackBanner"
    visible: message !== "" || leaving.running
    implicitHeight: visible ? frame.implicitHeight : 0
    Accessible.role: Accessible.AlertMessage
    Accessible.name: shownMessage

    opacity: message !== "" ? 1 : 0
    Behavior on opacity {
        enabled: Motion.enabled
        NumberAnimation { id: leaving; duration: Motion.duration(0.3); easing.type: Easing.OutQuad }
    }

    Rectangle {
        id: frame
        width: parent.width
        y: banner.message !== "" ? 0 : -12
        Behavior on y { enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.2) } }
        implicitHeight: row.implicitHeight + 20
        height: implicitHeight
        radius: 12
        color: TessavoPalette.withOpacity(TessavoPalette.strideEmerald, 0.14)
        border.color: TessavoPalette.withOpacity(TessavoPalette.strideEmerald, 0.45)
        border.width: 1

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 8
            Icon {
                symbol: "checkmark.circle.fill"
                size: TessavoTypography.bodyBold.pixelSize
                color: TessavoPalette.strideEmerald
            }
            Text {
                objectName: "diplomacyFeedbackText"
                Layout.fillWidth: true
                text: banner.shownMessage
                font: TessavoTypography.captionBold
                color: TessavoPalette.textPrimary
                wrapMode: Text.Wrap
            }
        }
    }
}
