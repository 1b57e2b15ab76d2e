import QtQuick
import Tessavo

// One ranged attack of the tile's structure: its range, the stack it uses, the targets in range and the
// button that starts or cancels aiming.
Column {
    id: section
    property var drawer
    property var model: ({})

    spacing: 7
    Accessible.role: Accessible.Grouping
    Accessible.name: model.title

    Item {
        width: parent.width
        height: Math.max(rangedTitle.implicitHeight, rangeBadge.implicitHeight)
        Text {
            id: rangedTitle
            objectName: "rangedTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - rangeBadge.width - 4
            text: section.model.title
            font: TessavoTypography.captionBold
            color: TessavoPalette.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        TessavoBadgePill {
            id: rangeBadge
            objectName: "rangeBadge"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: section.model.rangeBadge
            tint: section.drawer.tint(section.model.rangeTint)
        }
    }
    Text {
        objectName: "rangedStackLine"
        width: parent.width
        text: section.model.stackLine
        textFormat: Text.PlainText
        font: TessavoTypography.microBadge
        color: section.drawer.tint(section.model.stackLineColor)
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        objectName: "rangedStatusLine"
        width: parent.width
        text: section.model.statusLine
        font: TessavoTypography.microBadge
        color: section.drawer.tint(section.model.statusColor)
        wrapMode: Text.WordWrap
        maximumLineCount: 2
    }
    TessavoButton {
        objectName: "aimButton:" + section.model.kindName
        width: parent.width
        text: section.model.buttonTitle
        variant: section.model.buttonVariant
        tint: section.model.buttonTint ? section.drawer.tint(section.model.buttonTint) : undefined
        minHeight: 34
        isFullWidth: true
        enabled: section.model.buttonEnabled
        onClicked: section.drawer.presenter.toggleAim(section.model.kindName)
    }
}
