import QtQuick
import QtQuick.Layouts
import Tessavo

// The top of the info box: the tile glyph, the title with its owner or status badge, the HX and defence chips
// with the income, and the expand and close buttons.
RowLayout {
    id: header

    required property TileInspectorPresenter presenter
    readonly property bool dark: TessavoPalette.dark

    objectName: "inspectorHeader"
    spacing: 10

    Rectangle {
        objectName: "inspectorGlyph"
        Layout.preferredWidth: 38
        Layout.preferredHeight: 38
        radius: 12
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.lighter(header.presenter.glyphColor, 1.18) }
            GradientStop { position: 1; color: header.presenter.glyphColor }
        }
        Text {
            anchors.centerIn: parent
            visible: header.presenter.glyphEmoji !== ""
            text: header.presenter.glyphEmoji
            font.pixelSize: 18
        }
        Icon {
            anchors.centerIn: parent
            visible: header.presenter.glyphEmoji === ""
            symbol: header.presenter.glyphSymbol
            size: TessavoTypography.title.pixelSize
            color: header.presenter.color(header.presenter.glyphSymbolColor, header.dark)
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4

        RowLayout {
            spacing: 5
            Layout.fillWidth: true
            Text {
                objectName: "inspectorTitle"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: header.presenter.title
                font: TessavoTypography.bodyBold
                color: TessavoPalette.textPrimary
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(TessavoTypography.bodyBold.pixelSize * 0.8)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TessavoBadgePill {
                objectName: "inspectorBadge"
                text: header.presenter.badgeText
                tint: header.presenter.color(header.presenter.badgeTint, header.dark)
            }
        }
        Row {
            spacing: 4
            visible: header.presenter.chips.length > 0 || header.presenter.incomeText !== ""
            Repeater {
                model: header.presenter.chips
                delegate: TessavoStatChip {
                    required property var modelData
                    required property int index
                    objectName: "inspectorChip" + index
                    anchors.verticalCenter: parent.verticalCenter
                    title: modelData.title
                    value: modelData.value
                    systemImage: modelData.symbol
                    tint: header.presenter.color(modelData.tint, header.dark)
                    Accessible.name: modelData.accessibilityLabel
                }
            }
            Text {
                objectName: "inspectorIncome"
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: header.presenter.incomeText
                font: TessavoTypography.microBadge
                color: TessavoPalette.strideEmerald
            }
        }
    }

    Row {
        spacing: 2
        Layout.alignment: Qt.AlignVCenter

        Item {
            objectName: "inspectorExpandButton"
            width: 32
            height: 32
            Accessible.role: Accessible.Button
            Accessible.name: header.presenter.expandAccessibilityLabel
            Accessible.onPressAction: header.presenter.toggleExpanded()
            Rectangle {
                anchors.centerIn: parent
                width: 26
                height: 26
                radius: 13
                color: header.presenter.isExpanded ? TessavoPalette.withOpacity(TessavoPalette.electricCyan, 0.14)
                                                   : "transparent"
                Icon {
                    anchors.centerIn: parent
                    symbol: header.presenter.expandSymbol
                    size: 11.5
                    color: header.presenter.isExpanded ? TessavoPalette.electricCyanText : TessavoPalette.textMuted
                }
            }
            MouseArea { anchors.fill: parent; onClicked: header.presenter.toggleExpanded() }
        }
        Item {
            objectName: "inspectorCloseButton"
            width: 32
            height: 32
            Accessible.role: Accessible.Button
            Accessible.name: "Close Tile Inspector"
            Accessible.onPressAction: header.presenter.close()
            Icon {
                anchors.centerIn: parent
                symbol: "xmark"
                size: 11.5
                color: TessavoPalette.textMuted
            }
            MouseArea { anchors.fill: parent; onClicked: header.presenter.close() }
        }
    }
}
