import QtQuick
import QtQuick.Layouts
import Tessavo

// "Audio & Feel": mute, the two volumes in twentieths, a test chime and the haptics switch. The settings are
// the sound and haptics services' own; nothing here touches the game.
SettingsCard {
    id: card
    required property SettingsPresenter presenter

    objectName: "audioAndFeelCard"
    title: "Audio & Feel"
    symbol: "speaker.wave.2.fill"
    contentSpacing: 14

    // A volume's header (symbol, label, percent) and its slider of 21 positions.
    component VolumeBlock: Column {
        id: block
        property string symbol
        property string label
        property string percentText
        property int step: 0
        property bool muted: false
        signal stepMoved(int step)
        spacing: 6
        RowLayout {
            width: parent.width
            Item {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                Icon {
                    anchors.centerIn: parent
                    symbol: block.symbol
                    size: TessavoTypography.body.pixelSize
                    color: TessavoPalette.textSecondary
                }
            }
            Text {
                Layout.fillWidth: true
                text: block.label
                font: TessavoTypography.body
                color: TessavoPalette.textPrimary
            }
            TessavoStatChip {
                objectName: block.objectName + "Percent"
                value: block.percentText
                tint: TessavoPalette.electricCyanText
            }
        }
        SettingsSlider {
            objectName: block.objectName + "Slider"
            width: parent.width
            from: 0
            to: 20
            value: block.step
            enabled: !block.muted
            Accessible.name: block.label
            onMoved: block.stepMoved(Math.round(value))
        }
    }

    SettingsSwitchRow {
        objectName: "muteSwitch"
        width: parent.width
        checked: card.presenter.isMuted
        symbol: card.presenter.muteSymbol
        symbolColor: TessavoPalette[card.presenter.muteTint]
        tint: TessavoPalette.hostileCrimson
        title: "Mute All Audio"
        subtitle: "Silence sound effects while keeping background audio"
        onFlipped: (proposed) => card.presenter.setMuted(proposed)
    }
    Rectangle { width: parent.width; height: 1; color: TessavoPalette.subtleBorder }
    VolumeBlock {
        objectName: "masterVolume"
        width: parent.width
        symbol: "speaker.fill"
        label: "Master Volume"
        percentText: card.presenter.masterVolumeText
        step: card.presenter.masterVolumeStep
        muted: card.presenter.isMuted
        onStepMoved: (step) => card.presenter.setMasterVolume(step / 20)
    }
    Rectangle { width: parent.width; height: 1; color: TessavoPalette.subtleBorder }
    VolumeBlock {
        objectName: "sfxVolume"
        width: parent.width
        symbol: "waveform"
        label: "Sound Effects (SFX)"
        percentText: card.presenter.sfxVolumeText
        step: card.presenter.sfxVolumeStep
        muted: card.presenter.isMuted
        onStepMoved: (step) => card.presenter.setSfxVolume(step / 20)
    }
    RowLayout {
        width: parent.width
        Item { Layout.fillWidth: true }
        TessavoButton {
            objectName: "testChimeButton"
            variant: "secondary"
            horizontalPadding: 12
            verticalPadding: 6
            minHeight: 32
            systemImage: "play.circle.fill"
            text: "Test Audio Chime"
            enabled: card.presenter.testChimeEnabled
            onClicked: card.presenter.playTestChime()
        }
    }
    Rectangle { width: parent.width; height: 1; color: TessavoPalette.subtleBorder }
    SettingsSwitchRow {
        objectName: "hapticsSwitch"
        width: parent.width
        checked: card.presenter.hapticsEnabled
        symbol: "iphone.gen3.radiowaves.left.and.right"
        symbolColor: TessavoPalette[card.presenter.hapticsTint]
        title: "Tactile Haptics"
        subtitle: "Physical vibration for taps, captures, marches, and combat"
        onFlipped: (proposed) => card.presenter.setHapticsEnabled(proposed)
    }
}
