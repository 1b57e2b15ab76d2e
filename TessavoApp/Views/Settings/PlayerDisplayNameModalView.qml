import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import Tessavo

// The display-name prompt: a card over a dimmed window in which the player chooses, or changes, the unique
// commander name. Its state and rules are the presenter's; each showing builds a new prompt.
Item {
    id: prompt
    objectName: "playerDisplayNameModalView"

    property GameViewModel viewModel
    readonly property alias presenter: presenter

    Accessible.role: Accessible.Dialog
    Accessible.name: presenter.title

    DisplayNamePromptPresenter {
        id: presenter
        objectName: "displayNamePromptPresenter"
        reads: prompt.viewModel ? prompt.viewModel.presenterSources : null
        commands: prompt.viewModel ? prompt.viewModel.presenterSources : null
        onFocusRequested: nameField.forceActiveFocus()
    }
    Component.onCompleted: presenter.appeared()

    function tint(token, opacity) { return TessavoPalette.withOpacity(TessavoPalette[token], opacity) }

    // The whole window dims; a tap closes the prompt only when it may be closed and nothing is submitting.
    Rectangle {
        objectName: "displayNameBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.62)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: presenter.backdropTapped()
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    // The card stays centred while it fits and scrolls when it does not.
    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        contentWidth: width
        contentHeight: page.height
        interactive: contentHeight > height
        boundsBehavior: interactive ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        clip: true

        Item {
            id: page
            width: scroller.width
            height: Math.max(scroller.height, card.height + 48)

            SoftShadow {
                anchors.fill: card
                anchors.margins: -padding
                cornerRadius: card.radius
                blurRadius: 22
                verticalOffset: 10
                color: TessavoPalette.withOpacity(TessavoPalette.cardShadow, card.color.a)
            }
            Rectangle {
                id: card
                objectName: "displayNameCard"
                anchors.centerIn: parent
                width: Math.min(420, page.width)
                height: cardContent.implicitHeight + 36
                radius: 22
                color: TessavoPalette.obsidianSurface
                border.color: TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.4)
                border.width: 1.3

                // Taps on the card do not reach the backdrop.
                MouseArea { anchors.fill: parent }

                ColumnLayout {
                    id: cardContent
                    x: 18
                    y: 18
                    width: card.width - 36
                    spacing: 16

                    // ---- Header ----
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Rectangle {
                            Layout.preferredWidth: 44
                            Layout.preferredHeight: 44
                            radius: 12
                            color: TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.18)
                            border.color: TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.45)
                            border.width: 1
                            Icon {
                                anchors.centerIn: parent
                                symbol: "person.text.rectangle.fill"
                                size: 19
                                color: TessavoPalette.electricCyanText
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 3
                            Text {
                                objectName: "displayNameTitle"
                                Layout.fillWidth: true
                                text: presenter.title
                                font: TessavoTypography.title
                                color: TessavoPalette.textPrimary
                                wrapMode: Text.Wrap
                            }
                            Text {
                                objectName: "displayNameSubtitle"
                                Layout.fillWidth: true
                                text: "Unique commander name shown to players on your shard."
                                font: TessavoTypography.caption
                                color: TessavoPalette.textSecondary
                                wrapMode: Text.Wrap
                            }
                        }
                        Controls.AbstractButton {
                            objectName: "displayNameCloseButton"
                            visible: presenter.canDismiss
                            enabled: !presenter.isSubmitting
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 28
                            implicitHeight: 28
                            Accessible.role: Accessible.Button
                            Accessible.name: "Close Display Name Prompt"
                            contentItem: Icon {
                                symbol: "xmark.circle.fill"
                                size: 20
                                color: TessavoPalette.textMuted
                                opacity: parent.enabled ? 1 : 0.5
                            }
                            onClicked: presenter.dismiss()
                        }
                    }

                    // ---- Name ----
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                text: "Display Name"
                                font: TessavoTypography.captionBold
                                color: TessavoPalette.textSecondary
                            }
                            Item { Layout.fillWidth: true }
                            Text {
                                objectName: "displayNameCounter"
                                text: presenter.counterText
                                font: TessavoTypography.microBadge
                                color: presenter.counterIsOverLimit ? TessavoPalette.hostileCrimson
                                                                    : TessavoPalette.textMuted
                            }
                        }
                        Rectangle {
                            objectName: "displayNameFieldFrame"
                            Layout.fillWidth: true
                            implicitHeight: nameField.implicitHeight + 22
                            radius: 12
                            color: TessavoPalette.obsidianElevated
                            border.color: prompt.tint(presenter.fieldBorderToken, presenter.fieldBorderOpacity)
                            border.width: 1.3
                            Controls.TextField {
                                id: nameField
                                objectName: "displayNameField"
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                padding: 0
                                background: null
                                text: presenter.draftName
                                placeholderText: "e.g. HexCommander"
                                placeholderTextColor: TessavoPalette.textMuted
                                font: TessavoTypography.bodyBold
                                color: TessavoPalette.textPrimary
                                selectByMouse: true
                                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                Accessible.name: "Display Name"
                                onTextEdited: presenter.draftName = text
                                onAccepted: presenter.submitName()
                            }
                        }
                        RowLayout {
                            objectName: "availabilityIndicatorRow"
                            Layout.fillWidth: true
                            spacing: 6
                            readonly property color rowColor: TessavoPalette[presenter.availabilityColorToken]
                            ProgressSpinner {
                                objectName: "availabilitySpinner"
                                visible: presenter.showsAvailabilitySpinner
                                Layout.preferredWidth: 12
                                Layout.preferredHeight: 12
                                tint: TessavoPalette.electricCyanText
                            }
                            Icon {
                                objectName: "availabilityIcon"
                                visible: presenter.availabilitySymbol.length > 0
                                symbol: presenter.availabilitySymbol
                                size: TessavoTypography.captionBold.pixelSize
                                color: parent.rowColor
                            }
                            Text {
                                objectName: "availabilityText"
                                Layout.fillWidth: true
                                text: presenter.availabilityText
                                font: presenter.availabilityIsRulesLine ? TessavoTypography.caption
                                                                        : TessavoTypography.captionBold
                                color: parent.rowColor
                                wrapMode: Text.Wrap
                                maximumLineCount: presenter.availabilityMaximumLineCount > 0
                                                  ? presenter.availabilityMaximumLineCount : 1000
                                elide: Text.ElideRight
                            }
                        }
                    }

                    // ---- The game service's alias ----
                    Controls.AbstractButton {
                        objectName: "gameServiceSuggestionChip"
                        visible: presenter.gameServiceSuggestion.length > 0
                        implicitWidth: chipRow.implicitWidth + 20
                        implicitHeight: chipRow.implicitHeight + 12
                        Accessible.role: Accessible.Button
                        Accessible.name: "Use Game Center: " + presenter.gameServiceSuggestion
                        background: Rectangle {
                            radius: height / 2
                            color: TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.12)
                            border.color: TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.32)
                            border.width: 1
                        }
                        contentItem: Item {
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 6
                                Icon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    symbol: "gamecontroller.fill"
                                    size: TessavoTypography.microBadge.pixelSize
                                    color: TessavoPalette.electricCyanText
                                }
                                Text {
                                    text: "Use Game Center: " + presenter.gameServiceSuggestion
                                    font: TessavoTypography.captionBold
                                    color: TessavoPalette.electricCyanText
                                }
                            }
                        }
                        onClicked: presenter.useGameServiceSuggestion()
                    }

                    // ---- Buttons ----
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        TessavoButton {
                            objectName: "displayNameCancelButton"
                            visible: presenter.canDismiss
                            enabled: !presenter.isSubmitting
                            variant: "secondary"
                            text: "Cancel"
                            horizontalPadding: 14
                            verticalPadding: 8
                            minHeight: 34
                            onClicked: presenter.dismiss()
                        }
                        TessavoButton {
                            id: confirmButton
                            objectName: "displayNameConfirmButton"
                            enabled: presenter.canSubmit
                            variant: "primary"
                            text: presenter.confirmTitle
                            horizontalPadding: 14
                            verticalPadding: 8
                            minHeight: 34
                            isFullWidth: true
                            contentItem: Item {
                                implicitWidth: confirmRow.implicitWidth
                                implicitHeight: confirmRow.implicitHeight
                                Row {
                                    id: confirmRow
                                    anchors.centerIn: parent
                                    spacing: 8
                                    ProgressSpinner {
                                        objectName: "displayNameSubmitSpinner"
                                        visible: presenter.isSubmitting
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 16
                                        height: 16
                                        tint: TessavoPalette.onCyanFill
                                    }
                                    Icon {
                                        visible: !presenter.isSubmitting
                                        anchors.verticalCenter: parent.verticalCenter
                                        symbol: "checkmark.seal.fill"
                                        size: 14
                                        color: confirmButton.colors.foreground
                                    }
                                    Text {
                                        objectName: "displayNameConfirmTitle"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: presenter.confirmTitle
                                        font: confirmButton.font
                                        color: confirmButton.colors.foreground
                                    }
                                }
                            }
                            onClicked: presenter.submitName()
                        }
                    }
                }
            }
        }
    }
}
