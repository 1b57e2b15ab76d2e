import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tessavo

// "Send Reserve HX": the recipient's vault, four quick amounts, the amount with its stepper, and the send button.
DiplomacyDrawerFrame {
    id: drawer

    property DiplomacyDashboardPresenter presenter
    readonly property var model: presenter ? presenter.hxDrawer : ({})

    objectName: "hxDrawer"
    accent: TessavoPalette.sovereignGold

    DiplomacyDrawerHeader {
        title: "Send Reserve HX"
        symbol: "hexagon.fill"
        Text {
            objectName: "hxVaultText"
            text: drawer.model.vaultText ?? ""
            font: TessavoTypography.microBadge
            color: drawer.model.isVaultFull ? TessavoPalette.sovereignGold : TessavoPalette.textSecondary
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: drawer.model.chips ?? []
            T.AbstractButton {
                id: chip
                required property var modelData
                objectName: "hxChip_" + modelData.amount
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                enabled: modelData.enabled
                text: modelData.title
                Accessible.role: Accessible.Button
                Accessible.name: text
                implicitHeight: 30
                opacity: enabled ? 1 : 0.45
                onClicked: drawer.presenter.chooseQuickAmount(modelData.amount)
                contentItem: Text {
                    text: chip.text
                    font: TessavoTypography.captionBold
                    color: chip.modelData.highlighted ? TessavoPalette.onCyanFill : TessavoPalette.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 8
                    color: chip.modelData.highlighted ? TessavoPalette.sovereignGold : TessavoPalette.subtleFill
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            objectName: "hxAmountText"
            text: drawer.model.amountText ?? ""
            font: TessavoTypography.captionBold
            color: TessavoPalette.textPrimary
        }
        Item { Layout.fillWidth: true }
        DiplomacyStepperButton {
            objectName: "hxStepperDecrement"
            text: "−"
            accessibleName: "Decrement"
            enabled: drawer.model.canDecrement ?? false
            onClicked: drawer.presenter.stepSwapOfferedCount(-1)
        }
        DiplomacyStepperButton {
            objectName: "hxStepperIncrement"
            text: "+"
            accessibleName: "Increment"
            enabled: drawer.model.canIncrement ?? false
            onClicked: drawer.presenter.stepSwapOfferedCount(1)
        }
    }

    TessavoButton {
        objectName: "hxSendButton"
        Layout.fillWidth: true
        text: drawer.model.sendTitle ?? ""
        systemImage: "paperplane.fill"
        variant: "primary"
        tint: TessavoPalette.sovereignGold
        foregroundOverride: TessavoPalette.onCyanFill
        minHeight: 34
        isFullWidth: true
        enabled: drawer.model.sendEnabled ?? false
        onClicked: drawer.presenter.sendHX()
    }
}
