import QtQuick
import QtQuick.Layouts
import Tessavo

// A trade proposal: both bundles, the time left, affordability, Accept / Counter / Decline and the feed-wide
// counter-offer editor. An answered offer says so; what it no longer allows is disabled.
ColumnLayout {
    id: trade
    required property var card
    required property var editor
    required property InboxFeedPresenter feed
    spacing: 10

    component Panel: Rectangle {
        property string heading
        property color accent
        property var entries: []
        Layout.fillWidth: true
        implicitHeight: panelColumn.implicitHeight + 18
        radius: 10
        color: TessavoPalette.withOpacity(accent, 0.1)
        border.color: TessavoPalette.withOpacity(accent, 0.3)
        border.width: 0.9
        Column {
            id: panelColumn
            x: 9
            y: 9
            spacing: 4
            Text { text: parent.parent.heading; font: TessavoTypography.microBadge; color: parent.parent.accent }
            ResourceBundleRow { entries: parent.parent.entries }
        }
    }

    component CounterColumn: Column {
        id: counterColumn
        property string label
        property string type
        property int amount
        property var options: []
        signal typeChosen(string type)
        signal stepped(int delta)
        spacing: 3
        Text { text: counterColumn.label; font: TessavoTypography.microBadge; color: TessavoPalette.textSecondary }
        Row {
            spacing: 6
            // The resource picker: one option per resource, the chosen one highlighted.
            Row {
                objectName: "resourcePicker"
                spacing: 3
                Repeater {
                    model: counterColumn.options
                    delegate: Rectangle {
                        objectName: "resourceOption" + modelData.id
                        readonly property bool chosen: counterColumn.type === modelData.id
                        width: optionText.implicitWidth + 10
                        height: optionText.implicitHeight + 6
                        radius: height / 2
                        color: chosen ? TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.25) : "transparent"
                        border.color: chosen ? TessavoPalette.electricCyan : TessavoPalette.subtleBorder
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData.text
                        Text { id: optionText; anchors.centerIn: parent; text: modelData.text; font: TessavoTypography.microBadge; color: TessavoPalette.textPrimary }
                        MouseArea { anchors.fill: parent; onClicked: counterColumn.typeChosen(modelData.id) }
                    }
                }
            }
            Repeater {
                model: [{ name: "decrement", glyph: "−", delta: -1 }, { name: "increment", glyph: "+", delta: 1 }]
                delegate: Rectangle {
                    objectName: "stepper" + modelData.name
                    width: 22
                    height: 22
                    radius: 6
                    color: TessavoPalette.subtleFill
                    border.color: TessavoPalette.subtleBorder
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name
                    Text { anchors.centerIn: parent; text: modelData.glyph; font: TessavoTypography.captionBold; color: TessavoPalette.textPrimary }
                    MouseArea { anchors.fill: parent; onClicked: counterColumn.stepped(modelData.delta) }
                }
            }
            Text { objectName: "counterAmount"; text: String(counterColumn.amount); font: TessavoTypography.captionBold; color: TessavoPalette.textPrimary }
        }
    }

    Rectangle {
        objectName: "tradeHeaderStrip"
        Layout.fillWidth: true
        Layout.topMargin: 4
        implicitHeight: header.implicitHeight + 14
        radius: 9
        color: TessavoPalette.subtleFill
        border.color: TessavoPalette.subtleBorder
        border.width: 0.9
        RowLayout {
            id: header
            x: 10
            y: 7
            width: parent.width - 20
            spacing: 6
            Icon { symbol: "tram.fill"; size: TessavoTypography.captionBold.pixelSize; color: TessavoPalette.electricCyanText }
            Text { objectName: "exchangeText"; Layout.fillWidth: true; text: trade.card.exchangeText; font: TessavoTypography.captionBold; color: TessavoPalette.textPrimary; elide: Text.ElideRight }
            TessavoBadgePill { text: "Trade Route"; tint: TessavoPalette.strideEmerald }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Panel { objectName: "offerPanel"; heading: "THEY OFFER"; accent: TessavoPalette.strideEmerald; entries: trade.card.offered }
        Icon { symbol: "arrow.left.arrow.right"; size: TessavoTypography.bodyBold.pixelSize; color: TessavoPalette.electricCyanText }
        Panel { objectName: "requestPanel"; heading: "THEY REQUEST"; accent: TessavoPalette.sovereignGold; entries: trade.card.requested }
    }
    RowLayout {
        Layout.fillWidth: true
        Row {
            spacing: 4
            readonly property color tone: trade.card.expired ? TessavoPalette.hostileCrimson : TessavoPalette.textSecondary
            Icon { anchors.verticalCenter: parent.verticalCenter; symbol: trade.card.expirySymbol; size: TessavoTypography.microBadge.pixelSize; color: parent.tone }
            Text { objectName: "expiryText"; text: trade.card.expiryText; font: TessavoTypography.captionMono; color: parent.tone }
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "needText"
            visible: !!trade.card.needText
            text: trade.card.needText || ""
            font: TessavoTypography.microBadge
            color: TessavoPalette.sovereignGold
        }
    }
    Text {
        objectName: "tradeAnswerText"
        visible: !!trade.card.answerText
        text: trade.card.answerText || ""
        font: TessavoTypography.captionBold
        color: TessavoPalette.strideEmerald
    }
    Rectangle {
        objectName: "counterEditor"
        visible: trade.card.isCountering === true
        Layout.fillWidth: true
        implicitHeight: editor.implicitHeight + 20
        radius: 10
        color: TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.08)
        border.color: TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.32)
        border.width: 1
        ColumnLayout {
            id: editor
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 8
            Text { Layout.alignment: Qt.AlignHCenter; text: "Propose Counter-Exchange"; font: TessavoTypography.captionBold; color: TessavoPalette.electricCyanText }
            Flow {
                Layout.fillWidth: true
                spacing: 12
                CounterColumn {
                    objectName: "counterOfferColumn"
                    label: "You Offer"
                    type: trade.editor.offeredType || ""
                    amount: trade.editor.offeredCount || 0
                    options: trade.feed.resourceOptions
                    onTypeChosen: (type) => trade.feed.setCounterOfferedType(type)
                    onStepped: (delta) => trade.feed.stepCounterOffered(delta)
                }
                CounterColumn {
                    objectName: "counterRequestColumn"
                    label: "You Request"
                    type: trade.editor.requestedType || ""
                    amount: trade.editor.requestedCount || 0
                    options: trade.feed.resourceOptions
                    onTypeChosen: (type) => trade.feed.setCounterRequestedType(type)
                    onStepped: (delta) => trade.feed.stepCounterRequested(delta)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TessavoButton {
                    objectName: "counterCancelButton"
                    variant: "ghost"
                    text: "Cancel"
                    horizontalPadding: 12
                    verticalPadding: 6
                    minHeight: 30
                    onClicked: trade.feed.cancelCounter()
                }
                Item { Layout.fillWidth: true }
                TessavoButton {
                    objectName: "counterSendButton"
                    variant: "primary"
                    text: "Send Counter 🤝"
                    horizontalPadding: 12
                    verticalPadding: 6
                    minHeight: 30
                    onClicked: trade.feed.sendCounter(trade.card.id)
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        TessavoButton {
            objectName: "tradeAcceptButton"
            Layout.fillWidth: true
            isFullWidth: true
            variant: "primary"
            systemImage: "checkmark"
            text: "Accept"
            horizontalPadding: 10
            minHeight: 44
            enabled: trade.card.acceptEnabled
            onClicked: trade.feed.accept(trade.card.id)
        }
        TessavoButton {
            objectName: "tradeCounterButton"
            Layout.fillWidth: true
            isFullWidth: true
            variant: "secondary"
            text: "Counter"
            horizontalPadding: 10
            minHeight: 44
            enabled: trade.card.counterEnabled
            onClicked: trade.feed.toggleCounter(trade.card.id)
        }
        TessavoButton {
            objectName: "tradeDeclineButton"
            Layout.fillWidth: true
            isFullWidth: true
            variant: "destructive"
            text: "Decline"
            horizontalPadding: 10
            minHeight: 44
            enabled: trade.card.declineEnabled
            onClicked: trade.feed.decline(trade.card.id)
        }
    }
}
