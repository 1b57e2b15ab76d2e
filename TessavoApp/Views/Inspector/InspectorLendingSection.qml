import QtQuick
import Tessavo

// Lending HX to an ally's tile from an own neighbour, and the loans on this tile that can be called back.
Column {
    id: section
    property var drawer
    property var model: ({})

    spacing: 7
    Accessible.role: Accessible.Grouping
    Accessible.name: "Lend HX"

    Item {
        width: parent.width
        height: Math.max(titleRow.implicitHeight, relationBadge.implicitHeight)
        Row {
            id: titleRow
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "shield.lefthalf.filled"
                size: TessavoTypography.captionBold.pixelSize
                color: TessavoPalette.textPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Lend HX"
                font: TessavoTypography.captionBold
                color: TessavoPalette.textPrimary
                maximumLineCount: 1
            }
        }
        TessavoBadgePill {
            id: relationBadge
            objectName: "relationBadge"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: section.model.badgeText
            emoji: section.model.badgeEmoji
            tint: TessavoPalette.electricCyanText
        }
    }
    Text {
        objectName: "lendingHint"
        visible: section.model.hint !== ""
        width: parent.width
        text: section.model.hint
        font: TessavoTypography.microBadge
        color: TessavoPalette.textSecondary
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Row {
        id: lendRow
        visible: section.model.amounts.length > 0
        width: parent.width
        spacing: 6
        Repeater {
            model: section.model.amounts
            TessavoButton {
                required property int modelData
                objectName: "lendButton:" + modelData
                width: (lendRow.width - (section.model.amounts.length - 1) * lendRow.spacing) / section.model.amounts.length
                text: "+" + modelData + " HX"
                variant: "secondary"
                tint: modelData === 1 ? TessavoPalette.electricCyanText : TessavoPalette.strideEmerald
                minHeight: 34
                isFullWidth: true
                onClicked: section.drawer.presenter.lend(modelData)
            }
        }
    }
    Repeater {
        model: section.model.loans
        Item {
            id: loanRow
            required property var modelData
            required property int index
            objectName: "loanRow" + index
            width: section.width
            height: Math.max(loanText.implicitHeight, loanButton.implicitHeight)
            Text {
                id: loanText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - loanButton.width - 4
                text: loanRow.modelData.text
                font: TessavoTypography.microBadge
                color: TessavoPalette.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TessavoButton {
                id: loanButton
                objectName: "loanButton" + loanRow.index
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: loanRow.modelData.actionTitle
                variant: "ghost"
                horizontalPadding: 8
                verticalPadding: 4
                minHeight: 26
                onClicked: section.drawer.presenter.recall(loanRow.modelData.loanID)
            }
        }
    }
}
