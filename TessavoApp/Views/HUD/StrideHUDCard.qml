import QtQuick
import Tessavo

// The walk under way, while no hex is selected: its figures, the hex underfoot, "End Stride", the camera
// toggle, the claim line and the step buttons.
Item {
    id: card

    required property BottomDockPresenter presenter

    objectName: "strideHUDCard"
    visible: presenter.hasActiveStride
    implicitWidth: 320
    implicitHeight: presenter.hasActiveStride ? column.implicitHeight + 26 : 0

    HUDSurface {
        anchors.fill: parent
        cornerRadius: 20
        fill: Qt.rgba(0.06, 0.09, 0.16, 0.93)
        borderColor: TessavoPalette.withOpacity(StandardColors.green, 0.45)
        borderWidth: 1.4
        shadowRadius: 14
        shadowOffsetY: 5
    }

    Column {
        id: column
        x: 13
        y: 13
        width: parent.width - 26
        spacing: 10

        // Header.
        Item {
            width: parent.width
            height: Math.max(headerText.implicitHeight, endButton.implicitHeight)
            Icon {
                id: walkIcon
                anchors.verticalCenter: parent.verticalCenter
                symbol: "figure.walk.circle.fill"
                size: 20
                color: StandardColors.green
            }
            Column {
                id: headerText
                anchors.left: walkIcon.right
                anchors.leftMargin: 8
                anchors.right: endButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text { text: "Stride Mode"; font.pixelSize: 13; font.bold: true; color: "white" }
                Text {
                    objectName: "strideUnderfoot"
                    width: parent.width
                    text: card.presenter.underfootText
                    font: TessavoTypography.microBadge
                    color: Qt.rgba(1, 1, 1, 0.68)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
            HUDButton {
                id: endButton
                objectName: "endStrideButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "End Stride"
                onClicked: card.presenter.endStride()
                contentItem: Item {
                    implicitWidth: endLabel.implicitWidth + 20
                    implicitHeight: endLabel.implicitHeight + 10
                    Rectangle {
                        anchors.centerIn: parent
                        width: parent.implicitWidth
                        height: parent.implicitHeight
                        radius: height / 2
                        color: TessavoPalette.withOpacity(StandardColors.red, 0.18)
                    }
                    Text {
                        id: endLabel
                        anchors.centerIn: parent
                        text: "End Stride"
                        font.pixelSize: 11
                        font.bold: true
                        color: StandardColors.red
                    }
                }
            }
        }

        // Figures of the walk, shrinking before they are cut.
        Row {
            id: figures
            objectName: "strideFigures"
            width: parent.width
            spacing: 6
            readonly property real naturalWidth: hexes.advanceWidth + found.advanceWidth + claimed.advanceWidth
                                                 + earned.advanceWidth + 3 * spacing
            readonly property real fit: naturalWidth > width ? Math.max(0.75, width / naturalWidth) : 1
            Repeater {
                model: [
                    { name: "strideHexes", text: card.presenter.strideHexesText, color: "white" },
                    { name: "strideFound", text: card.presenter.strideFoundText, color: StandardColors.cyan },
                    { name: "strideClaimed", text: card.presenter.strideClaimedText, color: Qt.rgba(0, 0.9, 0.7, 1) },
                    { name: "strideEarned", text: card.presenter.strideEarnedText, color: StandardColors.cyan }
                ]
                Text {
                    objectName: modelData.name
                    text: modelData.text
                    color: modelData.color
                    font.pixelSize: Math.floor(11 * figures.fit)
                    font.bold: true
                    maximumLineCount: 1
                }
            }
            // Widths of the four texts at full size.
            TextMetrics { id: hexes; font.pixelSize: 11; font.bold: true; text: card.presenter.strideHexesText }
            TextMetrics { id: found; font.pixelSize: 11; font.bold: true; text: card.presenter.strideFoundText }
            TextMetrics { id: claimed; font.pixelSize: 11; font.bold: true; text: card.presenter.strideClaimedText }
            TextMetrics { id: earned; font.pixelSize: 11; font.bold: true; text: card.presenter.strideEarnedText }
        }

        // Camera follow toggle.
        HUDButton {
            id: cameraToggle
            objectName: "strideCameraToggle"
            readonly property bool following: card.presenter.isCameraFollowing
            text: card.presenter.cameraToggleTitle
            onClicked: card.presenter.toggleCameraFollowing()
            contentItem: Item {
                implicitWidth: cameraRow.implicitWidth + 18
                implicitHeight: cameraRow.implicitHeight + 9
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.implicitWidth
                    height: parent.implicitHeight
                    radius: height / 2
                    color: cameraToggle.following ? StandardColors.cyan : Qt.rgba(1, 1, 1, 0.12)
                }
                Row {
                    id: cameraRow
                    anchors.centerIn: parent
                    spacing: 4
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: card.presenter.cameraToggleSymbol
                        size: TessavoTypography.microBadge.pixelSize
                        color: cameraToggle.following ? "black" : Qt.rgba(1, 1, 1, 0.8)
                    }
                    Text {
                        objectName: "strideCameraTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.presenter.cameraToggleTitle
                        font: TessavoTypography.microBadge
                        color: cameraToggle.following ? "black" : Qt.rgba(1, 1, 1, 0.8)
                    }
                }
            }
        }

        // Claim line: the auto-claim notice, the claim button on a wild hex, or nothing on an owned one.
        Text {
            objectName: "strideAutoClaimNotice"
            visible: card.presenter.claimLine === "autoClaimNotice"
            width: parent.width
            text: "⚡️ Auto-claiming Wild hexes underfoot (0 HX)!"
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Qt.rgba(0, 0.9, 0.7, 0.92)
            wrapMode: Text.WordWrap
        }
        HUDButton {
            id: claimButton
            objectName: "strideClaimButton"
            readonly property bool canClaim: card.presenter.canClaimUnderfoot
            visible: card.presenter.claimLine === "claimButton"
            enabled: canClaim
            width: parent.width
            text: "Claim Hex Underfoot (-1 ⬡)"
            onClicked: card.presenter.claimTileUnderfoot()
            background: Item {
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width
                    height: claimRow.height + 16
                    radius: 10
                    color: claimButton.canClaim ? StandardColors.cyan : Qt.rgba(1, 1, 1, 0.12)
                }
            }
            contentItem: Item {
                implicitHeight: claimRow.height + 16
                Item {
                    id: claimRow
                    readonly property color tint: claimButton.canClaim ? "black" : Qt.rgba(1, 1, 1, 0.5)
                    x: 12
                    width: parent.width - 24
                    height: Math.max(claimTitle.implicitHeight, 14)
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Icon { anchors.verticalCenter: parent.verticalCenter; symbol: "flag.fill"; size: 11; color: claimRow.tint }
                        Text {
                            id: claimTitle
                            anchors.verticalCenter: parent.verticalCenter
                            text: claimButton.text
                            font.pixelSize: 11
                            font.bold: true
                            color: claimRow.tint
                        }
                    }
                    Text {
                        objectName: "strideClaimBiome"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.presenter.underfootBiomeLabel
                        font.pixelSize: 11
                        font.bold: true
                        color: claimRow.tint
                    }
                }
            }
        }

        // Steps of one hex.
        Row {
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Step:"
                font: TessavoTypography.microBadge
                color: Qt.rgba(1, 1, 1, 0.6)
            }
            Repeater {
                model: card.presenter.stepLabels
                HUDButton {
                    objectName: "strideStep" + index
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData
                    onClicked: card.presenter.stepStride(index)
                    contentItem: Item {
                        implicitWidth: stepLabel.implicitWidth + 16
                        implicitHeight: stepLabel.implicitHeight + 8
                        Rectangle {
                            anchors.centerIn: parent
                            width: parent.implicitWidth
                            height: parent.implicitHeight
                            radius: height / 2
                            color: Qt.rgba(1, 1, 1, 0.1)
                        }
                        Text {
                            id: stepLabel
                            anchors.centerIn: parent
                            text: modelData
                            font: TessavoTypography.microBadge
                            color: "white"
                        }
                    }
                }
            }
        }
    }
}
