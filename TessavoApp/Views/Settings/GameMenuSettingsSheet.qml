import QtQuick
import QtQuick.Controls.Basic as Controls
import Tessavo

// The game menu: the player's settings in a scrolling column of cards, a version footer that copies the build
// text and, tapped seven times on its tagline, unlocks the developer tools, which then lead the column. Each
// presentation builds it anew, so both confirmations start closed.
Item {
    id: sheet
    property GameViewModel viewModel
    readonly property alias presenter: settings

    objectName: "gameMenuSettingsSheet"
    implicitWidth: 420
    implicitHeight: 600
    Accessible.role: Accessible.Pane
    Accessible.name: "Settings"

    // "Done": the generic haptic, then the sheet closes.
    function done() { settings.done() }

    SettingsPresenter {
        id: settings
        objectName: "settingsPresenter"
        camera: sheet.viewModel ? sheet.viewModel.camera : null
        privacy: sheet.viewModel ? sheet.viewModel.privacy : null
        reads: sheet.viewModel ? sheet.viewModel.presenterSources : null
        commands: sheet.viewModel ? sheet.viewModel.presenterSources : null
    }

    // The canvas behind everything, out to the sheet's edges.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -16
        anchors.topMargin: -52
        radius: 18
        color: TessavoPalette.canvasBackground
    }
    Text {
        objectName: "settingsTitle"
        y: -40
        text: "Settings"
        font: TessavoTypography.title
        color: TessavoPalette.textPrimary
    }

    Flickable {
        id: scroll
        objectName: "settingsScroll"
        anchors.fill: parent
        clip: true
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar { policy: Controls.ScrollBar.AsNeeded }

        Column {
            id: column
            objectName: "settingsColumn"
            x: 16
            y: 20
            width: scroll.width - 32
            spacing: 20

            Repeater {
                model: settings.cards
                delegate: Loader {
                    objectName: "settingsCardSlot" + index
                    property string cardID: modelData.id
                    width: column.width
                    sourceComponent: cardID === "developerTools" ? developerCard
                                   : cardID === "mapAndDisplay" ? mapCard
                                   : cardID === "audioAndFeel" ? audioCard : playerCard
                }
            }

            // The version footer.
            Column {
                objectName: "versionFooter"
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 8
                spacing: 6
                Item {
                    objectName: "copyVersionButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: versionRow.implicitWidth
                    height: versionRow.implicitHeight
                    Accessible.role: Accessible.Button
                    Accessible.name: settings.versionText
                    Row {
                        id: versionRow
                        spacing: 6
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "doc.on.doc"
                            size: TessavoTypography.captionMono.pixelSize
                            color: TessavoPalette.textSecondary
                        }
                        Text {
                            objectName: "versionText"
                            text: settings.versionText
                            font: TessavoTypography.captionMono
                            color: TessavoPalette.textSecondary
                        }
                    }
                    MouseArea { anchors.fill: parent; onClicked: settings.copyVersion() }
                }
                Text {
                    objectName: "taglineText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: settings.taglineText
                    font: TessavoTypography.caption
                    color: TessavoPalette.textMuted
                    MouseArea { anchors.fill: parent; onClicked: settings.tapTagline() }
                }
            }
        }
    }

    Component { id: developerCard; DeveloperToolsSettingsCard { presenter: settings } }
    Component { id: mapCard; MapDisplaySettingsCard { presenter: settings } }
    Component { id: audioCard; AudioFeelSettingsCard { presenter: settings } }
    Component { id: playerCard; PlayerFactionSettingsCard { presenter: settings } }

    DeveloperResetConfirmations { presenter: settings }
}
