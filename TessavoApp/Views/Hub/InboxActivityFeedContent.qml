import QtQuick
import QtQuick.Layouts
import Tessavo

// The inbox feed without chrome: filter pills with unread counts, the header strip with "Clear", and one card
// per message. Each new feed starts on "All" with the counter-offer editor closed. `dismiss` closes the host.
Item {
    id: feed
    property GameViewModel viewModel
    readonly property alias presenter: inbox
    signal dismiss()

    objectName: "inboxActivityFeedContent"
    implicitWidth: 420
    implicitHeight: 600

    InboxFeedPresenter {
        id: inbox
        objectName: "inboxFeedPresenter"
        source: feed.viewModel ? feed.viewModel.presenterSources : null
        inbox: feed.viewModel ? feed.viewModel.inbox : null
        camera: feed.viewModel ? feed.viewModel.camera : null
        onDismissRequested: feed.dismiss()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            objectName: "filterPillsBar"
            Layout.fillWidth: true
            Layout.preferredHeight: pills.implicitHeight + 24
            contentWidth: pills.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: pills
                y: 12
                spacing: 8
                Repeater {
                    model: inbox.filters
                    delegate: Rectangle {
                        objectName: "filterPill" + index
                        readonly property bool selected: modelData.selected
                        readonly property string title: modelData.title
                        readonly property int count: modelData.count
                        implicitWidth: pillRow.implicitWidth + 24
                        implicitHeight: pillRow.implicitHeight + 14
                        radius: height / 2
                        color: selected ? TessavoPalette.electricCyan : TessavoPalette.subtleFill
                        border.color: selected ? "transparent" : TessavoPalette.subtleBorder
                        border.width: 1
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.title
                        Row {
                            id: pillRow
                            anchors.centerIn: parent
                            spacing: 5
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.title
                                font: parent.parent.selected ? TessavoTypography.captionBold : TessavoTypography.caption
                                color: parent.parent.selected ? TessavoPalette.onCyanFill : TessavoPalette.textPrimary
                            }
                            Rectangle {
                                objectName: "pillCount"
                                readonly property string text: countText.text
                                visible: modelData.count >= 1
                                anchors.verticalCenter: parent.verticalCenter
                                width: countText.implicitWidth + 12
                                height: countText.implicitHeight + 4
                                radius: height / 2
                                color: parent.parent.selected ? TessavoPalette.withOpacity(TessavoPalette.onCyanFill, 0.18)
                                                              : TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.2)
                                Text {
                                    id: countText
                                    anchors.centerIn: parent
                                    text: String(modelData.count)
                                    font: TessavoTypography.microBadge
                                    color: parent.parent.parent.selected ? TessavoPalette.onCyanFill : TessavoPalette.electricCyanText
                                }
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: inbox.chooseFilter(modelData.id) }
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TessavoPalette.subtleBorder }

        Flickable {
            id: list
            objectName: "inboxScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: listColumn.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: listColumn
                x: 16
                y: 16
                width: list.width - 32
                spacing: 16

                RowLayout {
                    objectName: "feedHeaderStrip"
                    width: parent.width
                    spacing: 8
                    Rectangle {
                        objectName: "headerDot"
                        implicitWidth: 8
                        implicitHeight: 8
                        radius: 4
                        color: inbox.hasUnread ? TessavoPalette.electricCyan : TessavoPalette.textMuted
                    }
                    Text { objectName: "feedHeaderText"; text: inbox.headerText; font: TessavoTypography.captionBold; color: TessavoPalette.textSecondary }
                    Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                    Rectangle {
                        objectName: "clearButton"
                        visible: inbox.showsClear
                        implicitWidth: clearRow.implicitWidth + 20
                        implicitHeight: clearRow.implicitHeight + 10
                        radius: height / 2
                        color: TessavoPalette.withOpacity(TessavoPalette.hostileCrimson, 0.12)
                        border.color: TessavoPalette.withOpacity(TessavoPalette.hostileCrimson, 0.32)
                        border.width: 0.9
                        Accessible.role: Accessible.Button
                        Accessible.name: "Clear Notifications"
                        Row {
                            id: clearRow
                            anchors.centerIn: parent
                            spacing: 5
                            Icon { anchors.verticalCenter: parent.verticalCenter; symbol: "trash"; size: TessavoTypography.microBadge.pixelSize; color: TessavoPalette.hostileCrimson }
                            Text { text: "Clear"; font: TessavoTypography.captionBold; color: TessavoPalette.hostileCrimson }
                        }
                        MouseArea { anchors.fill: parent; onClicked: inbox.clearAll() }
                    }
                }
                // Keyed rows: a change to one card re-reads that card only, the others keep their delegates.
                Repeater {
                    id: cardsRepeater
                    objectName: "inboxCards"
                    model: inbox.cardModel
                    delegate: InboxItemCard {
                        objectName: "inboxCard" + index
                        width: listColumn.width
                        card: model.card
                        editor: model.editor
                        feed: inbox
                    }
                }
                Column {
                    objectName: "inboxEmptyState"
                    visible: cardsRepeater.count === 0
                    width: parent.width
                    topPadding: 80
                    bottomPadding: 40
                    spacing: 12
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        symbol: "tray.fill"
                        size: 40
                        color: TessavoPalette.withOpacity(TessavoPalette.electricCyanText, 0.55)
                    }
                    Text { anchors.horizontalCenter: parent.horizontalCenter; text: "Feed All Caught Up"; font: TessavoTypography.title; color: TessavoPalette.textPrimary }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "No notifications match this filter.\nRealtime shard events and diplomacy alerts will appear here."
                        font: TessavoTypography.body
                        color: TessavoPalette.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
