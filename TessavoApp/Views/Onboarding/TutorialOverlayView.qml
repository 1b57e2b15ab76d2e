import QtQuick
import Tessavo

// The tutorial's floating card: the current step with its badge, progress, objective and tip, "Skip" and
// "Next Step"; the graduation card with "Enter Sandbox" once the tutorial is completed. At most 480 wide,
// 16 from each side. It neither shows nor hides itself: the host decides.
Item {
    id: overlay

    property GameViewModel viewModel
    readonly property alias presenter: presenter

    objectName: "tutorialOverlayView"
    implicitHeight: (presenter.showsGraduation ? graduationCard.implicitHeight : stepCard.implicitHeight)

    TutorialOverlayPresenter {
        id: presenter
        objectName: "tutorialOverlayPresenter"
        onboarding: overlay.viewModel ? overlay.viewModel.onboarding : null
        world: overlay.viewModel ? overlay.viewModel.presenterSources : null
    }

    readonly property real cardWidth: Math.max(0, Math.min(480, width - 32))

    // ---- The step card ----
    Item {
        id: stepCard
        objectName: "tutorialStepCard"
        visible: !presenter.showsGraduation
        anchors.horizontalCenter: parent.horizontalCenter
        width: overlay.cardWidth
        implicitHeight: stepColumn.implicitHeight + 28
        height: implicitHeight
        Accessible.role: Accessible.Grouping
        Accessible.name: presenter.stepTitle

        FirstRunPanel {
            anchors.fill: parent
            cornerRadius: 18
            fillColor: Qt.rgba(0.06, 0.09, 0.16, 0.94)
            borderColor: TessavoPalette.withOpacity(StandardColors.cyan, 0.35)
            borderWidth: 1
            shadowColor: Qt.rgba(0, 0, 0, 0.4)
            shadowRadius: 12
            shadowOffset: 4
        }

        Column {
            id: stepColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10

            // Badge, progress, Skip.
            Item {
                width: parent.width
                height: Math.max(badge.height, skipButton.implicitHeight)
                Rectangle {
                    id: badge
                    objectName: "tutorialStepBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeRow.implicitWidth + 16
                    height: badgeRow.implicitHeight + 6
                    radius: height / 2
                    color: TessavoPalette.withOpacity(StandardColors.cyan, 0.18)
                    Row {
                        id: badgeRow
                        anchors.centerIn: parent
                        spacing: 5
                        Icon {
                            objectName: "tutorialStepSymbol"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: presenter.stepSymbol
                            size: 12
                            color: StandardColors.cyan
                        }
                        Text {
                            objectName: "tutorialStepBadgeText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: presenter.stepBadgeText
                            font.pixelSize: 10
                            font.weight: Font.Black
                            color: StandardColors.cyan
                        }
                    }
                }
                Row {
                    id: progress
                    objectName: "tutorialProgressBar"
                    anchors.left: badge.right
                    anchors.leftMargin: 8
                    anchors.right: skipButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    height: 3
                    spacing: 4
                    Repeater {
                        model: presenter.progressSegments
                        Rectangle {
                            required property int index
                            required property bool modelData
                            objectName: "tutorialProgressSegment" + index
                            width: Math.max(0, (progress.width - 3 * progress.spacing) / 4)
                            height: 3
                            radius: 1.5
                            color: modelData ? StandardColors.cyan : Qt.rgba(1, 1, 1, 0.18)
                        }
                    }
                }
                HUDButton {
                    id: skipButton
                    objectName: "tutorialSkipButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Skip"
                    onClicked: presenter.skip()
                    contentItem: Item {
                        implicitWidth: skipPill.width
                        implicitHeight: skipPill.height
                        Rectangle {
                            id: skipPill
                            anchors.centerIn: parent
                            width: skipLabel.implicitWidth + 16
                            height: skipLabel.implicitHeight + 6
                            radius: height / 2
                            color: Qt.rgba(1, 1, 1, 0.1)
                            Text {
                                id: skipLabel
                                anchors.centerIn: parent
                                text: "Skip"
                                font.pixelSize: 11
                                font.bold: true
                                color: Qt.rgba(1, 1, 1, 0.6)
                            }
                        }
                    }
                }
            }

            // Title and objective.
            Column {
                width: parent.width
                spacing: 3
                Text {
                    objectName: "tutorialStepTitle"
                    width: parent.width
                    text: presenter.stepTitle
                    font.pixelSize: 15
                    font.bold: true
                    color: "white"
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "tutorialObjective"
                    width: parent.width
                    text: presenter.objective
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.85)
                    wrapMode: Text.WordWrap
                }
            }

            // The tip.
            Item {
                width: parent.width
                height: tipRow.implicitHeight + 16
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: Qt.rgba(0, 0, 0, 0.28)
                }
                Row {
                    id: tipRow
                    x: 8
                    y: 8
                    width: parent.width - 16
                    spacing: 6
                    Icon {
                        y: 1
                        symbol: "lightbulb.fill"
                        size: 11
                        color: StandardColors.yellow
                    }
                    Text {
                        objectName: "tutorialHint"
                        width: parent.width - 17
                        text: presenter.hint
                        font.pixelSize: 11
                        color: Qt.rgba(1, 1, 1, 0.75)
                        wrapMode: Text.WordWrap
                    }
                }
            }

            // Next Step, at the trailing edge.
            Item {
                width: parent.width
                height: nextButton.implicitHeight
                HUDButton {
                    id: nextButton
                    objectName: "tutorialNextStepButton"
                    anchors.right: parent.right
                    text: "Next Step"
                    onClicked: presenter.nextStep()
                    contentItem: Item {
                        implicitWidth: nextPill.width
                        implicitHeight: nextPill.height
                        Rectangle {
                            id: nextPill
                            anchors.centerIn: parent
                            width: nextRow.implicitWidth + 24
                            height: nextRow.implicitHeight + 12
                            radius: height / 2
                            color: StandardColors.cyan
                            Row {
                                id: nextRow
                                anchors.centerIn: parent
                                spacing: 4
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "Next Step"
                                    font.pixelSize: 12
                                    font.bold: true
                                    color: "black"
                                }
                                Icon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: "chevron.right"
                                    size: 12
                                    color: "black"
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- The graduation card ----
    Item {
        id: graduationCard
        objectName: "tutorialGraduationCard"
        visible: presenter.showsGraduation
        anchors.horizontalCenter: parent.horizontalCenter
        width: overlay.cardWidth
        implicitHeight: graduationRow.implicitHeight + 28
        height: implicitHeight
        Accessible.role: Accessible.Grouping
        Accessible.name: "Tutorial Completed!"

        FirstRunPanel {
            anchors.fill: parent
            cornerRadius: 18
            fillColor: Qt.rgba(0.04, 0.12, 0.08, 0.95)
            borderColor: TessavoPalette.withOpacity(StandardColors.green, 0.5)
            borderWidth: 1
            shadowColor: TessavoPalette.withOpacity(StandardColors.green, 0.25)
            shadowRadius: 12
            shadowOffset: 4
        }

        Item {
            id: graduationRow
            x: 14
            y: 14
            width: parent.width - 28
            implicitHeight: Math.max(36, graduationTexts.implicitHeight, sandboxButton.implicitHeight)
            height: implicitHeight
            Rectangle {
                id: seal
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: 18
                color: TessavoPalette.withOpacity(StandardColors.green, 0.2)
                Icon {
                    anchors.centerIn: parent
                    symbol: "checkmark.seal.fill"
                    size: 18
                    color: StandardColors.green
                }
            }
            Column {
                id: graduationTexts
                anchors.left: seal.right
                anchors.leftMargin: 10
                anchors.right: sandboxButton.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "tutorialGraduationTitle"
                    width: parent.width
                    text: "Tutorial Completed!"
                    font.pixelSize: 17
                    font.bold: true
                    color: "white"
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "tutorialGraduationMessage"
                    width: parent.width
                    text: "Your empire is founded on Earth. Expand across the live shard!"
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.8)
                    wrapMode: Text.WordWrap
                }
            }
            HUDButton {
                id: sandboxButton
                objectName: "tutorialEnterSandboxButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Enter Sandbox"
                onClicked: presenter.enterSandbox()
                contentItem: Item {
                    implicitWidth: sandboxPill.width
                    implicitHeight: sandboxPill.height
                    Rectangle {
                        id: sandboxPill
                        anchors.centerIn: parent
                        width: sandboxLabel.implicitWidth + 24
                        height: sandboxLabel.implicitHeight + 14
                        radius: height / 2
                        color: StandardColors.green
                        Text {
                            id: sandboxLabel
                            anchors.centerIn: parent
                            text: "Enter Sandbox"
                            font.pixelSize: 12
                            font.bold: true
                            color: "black"
                        }
                    }
                }
            }
        }
    }
}
