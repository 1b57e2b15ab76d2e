import QtQuick
import QtQuick.Controls.Basic as Controls
import Tessavo

// The report form for one hex: which tile and whose, one reason of six, optional details, what a report does,
// and the Submit button. It has its own dark look. It closes 0.8 s after the report is sent, or at once on
// Cancel; each presentation starts from the defaults.
Rectangle {
    id: sheet
    objectName: "tileReportModalView"

    property GameViewModel viewModel
    property var coordinate
    readonly property alias presenter: report
    readonly property color subtextColor: Qt.rgba(0.68, 0.76, 0.88, 1)
    readonly property color cyan: "#32ADE6"

    implicitWidth: 460
    implicitHeight: 720
    color: Qt.rgba(0.05, 0.07, 0.12, 1)
    Accessible.role: Accessible.Dialog
    Accessible.name: "Report Hex Tile"

    TileReportPresenter {
        id: report
        privacy: sheet.viewModel ? sheet.viewModel.privacy : null
        reads: sheet.viewModel ? sheet.viewModel.presenterSources : null
        commands: sheet.viewModel ? sheet.viewModel.presenterSources : null
        coordinate: sheet.coordinate
    }

    // ---- Title bar ----
    Item {
        id: titleBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 52

        Controls.Button {
            objectName: "reportCancelButton"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            text: "Cancel"
            font.pixelSize: 15
            Accessible.name: text
            contentItem: Text {
                text: "Cancel"
                font.pixelSize: 15
                color: Qt.rgba(1, 1, 1, 0.7)
            }
            background: Item {}
            onClicked: report.cancel()
        }
        Text {
            objectName: "reportTitle"
            anchors.centerIn: parent
            text: "Report Hex Tile"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: "white"
        }
    }

    Controls.ScrollView {
        id: scroll
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        clip: true

        Column {
            id: blocks
            x: 20
            y: 20
            width: scroll.availableWidth - 40
            spacing: 18

            // 1. Which tile, and whose.
            Rectangle {
                objectName: "tileSummaryHeader"
                width: parent.width
                height: summaryRow.implicitHeight + 28
                radius: 12
                color: Qt.rgba(1, 1, 1, 0.05)
                border.color: Qt.rgba(1, 1, 1, 0.1)
                border.width: 1
                Row {
                    id: summaryRow
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Rectangle {
                        width: 44
                        height: 44
                        radius: 22
                        anchors.verticalCenter: parent.verticalCenter
                        color: Qt.rgba(1, 0.23, 0.19, 0.2)
                        Icon {
                            anchors.centerIn: parent
                            symbol: "flag.fill"
                            size: 20
                            color: "#FF3B30"
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            objectName: "reportTileTitle"
                            text: report.title
                            font.pixelSize: 17
                            font.bold: true
                            color: "white"
                        }
                        Text {
                            objectName: "reportOwnerLine"
                            text: report.ownerLine
                            font.pixelSize: 12
                            color: sheet.subtextColor
                        }
                    }
                }
            }

            // 2. The reason.
            Column {
                width: parent.width
                spacing: 8
                Text {
                    text: "Reason for Report"
                    font.pixelSize: 15
                    font.bold: true
                    color: "white"
                }
                Column {
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: report.reasons
                        Rectangle {
                            id: reasonRow
                            required property var modelData
                            objectName: "reason:" + modelData.name
                            width: parent.width
                            height: reasonLabel.implicitHeight + 20
                            radius: 8
                            color: modelData.isSelected ? Qt.rgba(0.2, 0.68, 0.9, 0.12) : Qt.rgba(1, 1, 1, 0.04)
                            border.color: modelData.isSelected ? Qt.rgba(0.2, 0.68, 0.9, 0.5) : "transparent"
                            border.width: 1
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.label
                            Accessible.checked: modelData.isSelected

                            Text {
                                id: reasonEmoji
                                x: 14
                                anchors.verticalCenter: parent.verticalCenter
                                text: reasonRow.modelData.emoji
                                font.pixelSize: 15
                            }
                            Text {
                                id: reasonLabel
                                anchors.left: reasonEmoji.right
                                anchors.leftMargin: 10
                                anchors.right: reasonMark.left
                                anchors.rightMargin: 10
                                anchors.verticalCenter: parent.verticalCenter
                                text: reasonRow.modelData.label
                                font.pixelSize: 15
                                color: "white"
                                elide: Text.ElideRight
                            }
                            Item {
                                id: reasonMark
                                anchors.right: parent.right
                                anchors.rightMargin: 14
                                anchors.verticalCenter: parent.verticalCenter
                                width: 18
                                height: 18
                                Icon {
                                    objectName: "reasonCheckmark"
                                    anchors.centerIn: parent
                                    visible: reasonRow.modelData.isSelected
                                    symbol: "checkmark.circle.fill"
                                    size: 18
                                    color: sheet.cyan
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    visible: !reasonRow.modelData.isSelected
                                    radius: 9
                                    color: "transparent"
                                    border.color: Qt.rgba(1, 1, 1, 0.25)
                                    border.width: 1
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: report.selectReason(reasonRow.modelData.name)
                            }
                        }
                    }
                }
            }

            // 3. Details.
            Column {
                width: parent.width
                spacing: 8
                Text {
                    text: "Additional Details (Optional)"
                    font.pixelSize: 15
                    font.bold: true
                    color: "white"
                }
                Controls.TextArea {
                    id: details
                    objectName: "reportDetailsField"
                    width: parent.width
                    padding: 12
                    wrapMode: TextEdit.Wrap
                    placeholderText: "Describe the issue or physical hazard..."
                    placeholderTextColor: Qt.rgba(1, 1, 1, 0.35)
                    font.pixelSize: 15
                    color: "white"
                    // Three to five lines, then it scrolls within.
                    readonly property real lineHeight: fontMetrics.lineSpacing
                    height: Math.max(3 * lineHeight, Math.min(5 * lineHeight, contentHeight)) + topPadding + bottomPadding
                    text: report.detailsText
                    onTextChanged: report.detailsText = text
                    Accessible.name: "Additional Details (Optional)"
                    background: Rectangle {
                        radius: 8
                        color: Qt.rgba(0, 0, 0, 0.35)
                        border.color: Qt.rgba(1, 1, 1, 0.15)
                        border.width: 1
                    }
                    FontMetrics { id: fontMetrics; font: details.font }
                }
            }

            // 4. What a report does.
            Rectangle {
                objectName: "safetyNotice"
                width: parent.width
                height: noticeText.implicitHeight + 24
                radius: 8
                color: Qt.rgba(1, 0.58, 0, 0.08)
                border.color: Qt.rgba(1, 0.58, 0, 0.2)
                border.width: 1
                Icon {
                    id: noticeIcon
                    x: 12
                    y: 12
                    symbol: "shield.lefthalf.filled"
                    size: 15
                    color: "#FF9500"
                }
                Text {
                    id: noticeText
                    anchors.left: noticeIcon.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    y: 12
                    text: "Tessavo is committed to player safety. If you flag an active physical hazard or private property, entry and claiming will be restricted on this hex."
                    font.pixelSize: 11
                    color: sheet.subtextColor
                    wrapMode: Text.WordWrap
                }
            }

            // 5. Submit.
            Rectangle {
                id: submit
                objectName: "submitReportButton"
                readonly property bool isEnabled: !report.hasSubmitted
                width: parent.width
                height: submitRow.implicitHeight + 28
                radius: height / 2
                color: report.hasSubmitted ? Qt.rgba(0.18, 0.77, 0.71, 1) : sheet.cyan
                Accessible.role: Accessible.Button
                Accessible.name: report.submitTitle
                Rectangle {
                    z: -1
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: height / 2
                    color: Qt.rgba(0.2, 0.68, 0.9, 0.3)
                    opacity: 0.6
                }
                Row {
                    id: submitRow
                    anchors.centerIn: parent
                    spacing: 6
                    readonly property color foreground: report.hasSubmitted ? "white" : "black"
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: report.submitSymbol
                        size: 15
                        color: submitRow.foreground
                    }
                    Text {
                        objectName: "submitReportTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: report.submitTitle
                        font.pixelSize: 17
                        font.bold: true
                        color: submitRow.foreground
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: submit.isEnabled
                    cursorShape: Qt.PointingHandCursor
                    onClicked: report.submit()
                }
            }
            Item { width: 1; height: 20 }
        }
    }
}
