import QtQuick
import QtQuick.Layouts
import Tessavo

// A pact proposal: "Sign Pact" and "Decline"; once signed, the card says so and both are disabled.
ColumnLayout {
    id: pact
    required property var card
    required property InboxFeedPresenter feed
    spacing: 6

    Text {
        objectName: "pactAnswerText"
        visible: pact.card.answerText !== undefined && pact.card.answerText !== null
        text: pact.card.answerText || ""
        font: TessavoTypography.captionBold
        color: TessavoPalette.strideEmerald
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 4
        spacing: 8
        TessavoButton {
            id: signButton
            objectName: "pactSignButton"
            Layout.fillWidth: true
            isFullWidth: true
            variant: "primary"
            text: "Sign Pact"
            contentItem: Item {
                implicitWidth: signRow.implicitWidth
                implicitHeight: signRow.implicitHeight
                Row {
                    id: signRow
                    anchors.centerIn: parent
                    spacing: 5
                    Text { text: "🕊️"; font: TessavoTypography.captionBold }
                    Text { text: "Sign Pact"; font: TessavoTypography.captionBold; color: signButton.colors.foreground }
                }
            }
            horizontalPadding: 14
            verticalPadding: 8
            minHeight: 34
            enabled: pact.card.signEnabled
            onClicked: pact.feed.accept(pact.card.id)
        }
        TessavoButton {
            objectName: "pactDeclineButton"
            variant: "ghost"
            text: "Decline"
            horizontalPadding: 14
            verticalPadding: 8
            minHeight: 34
            enabled: pact.card.declineEnabled
            onClicked: pact.feed.decline(pact.card.id)
        }
    }
}
