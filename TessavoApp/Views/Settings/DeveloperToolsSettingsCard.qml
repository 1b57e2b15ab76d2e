import QtQuick
import QtQuick.Layouts
import Tessavo

// "Developer & Testing Tools": five quick actions on the live game, a divider, then the two resets, which
// only open their confirmations.
SettingsCard {
    id: card
    required property SettingsPresenter presenter

    objectName: "developerToolsCard"
    title: "Developer & Testing Tools"
    symbol: "wrench.and.screwdriver.fill"
    contentSpacing: 12

    Repeater {
        model: card.presenter.developerTools
        delegate: Column {
            id: entry
            readonly property bool accented: modelData.accent !== ""
            readonly property color accent: accented ? TessavoPalette[modelData.accent] : TessavoPalette.electricCyanText
            width: parent ? parent.width : 0
            spacing: 12
            Rectangle {
                visible: index === 5
                width: parent.width
                height: 1
                color: TessavoPalette.subtleBorder
            }
            Item {
                objectName: "devTool" + modelData.id
                width: parent.width
                implicitHeight: label.implicitHeight + 12
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title
                RowLayout {
                    id: label
                    anchors.fill: parent
                    anchors.topMargin: 6
                    anchors.bottomMargin: 6
                    spacing: 12
                    Item {
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        Icon {
                            anchors.centerIn: parent
                            symbol: modelData.symbol
                            size: TessavoTypography.title.pixelSize
                            color: entry.accent
                        }
                    }
                    Column {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "devToolTitle"
                            width: parent.width
                            text: modelData.title
                            textFormat: Text.PlainText
                            font: TessavoTypography.bodyBold
                            color: entry.accented ? entry.accent : TessavoPalette.textPrimary
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "devToolSubtitle"
                            width: parent.width
                            text: modelData.subtitle
                            textFormat: Text.PlainText
                            font: TessavoTypography.caption
                            color: TessavoPalette.textSecondary
                            wrapMode: Text.Wrap
                        }
                    }
                    Icon {
                        symbol: "chevron.right"
                        size: entry.accented ? TessavoTypography.captionBold.pixelSize : TessavoTypography.microBadge.pixelSize
                        color: entry.accented ? TessavoPalette.withOpacity(entry.accent, 0.7) : TessavoPalette.textMuted
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: card.presenter.runDeveloperTool(modelData.id) }
            }
        }
    }
}
