import QtQuick
import Tessavo

// One item of an inspector action bar: a primary button (gradient call to action), a secondary button (glass,
// tinted icon; the active look marks an open drawer or a running mode) or a status pill (not clickable).
// At least 48 high, sharing the bar's width with its neighbours.
Item {
    id: item

    required property TileInspectorPresenter presenter
    // The bar's descriptor: {kind, id, title, symbol, enabled, active, tint, top, bottom, foreground, ...}.
    required property var button
    signal clicked()

    readonly property bool isPrimary: button.kind === "primary"
    readonly property bool isPill: button.kind === "pill"
    readonly property bool isEnabled: isPrimary ? button.enabled : true
    readonly property bool dark: TessavoPalette.dark
    readonly property color tint: presenter.color(button.tint || "textPrimary", dark)
    readonly property color foreground: presenter.color(button.foreground || "white", dark)
    readonly property var pressSpring: TessavoLayout.spring(0.22, 0.72)

    objectName: "dock_" + button.id
    implicitHeight: 48
    implicitWidth: 120
    readonly property real inset: isPill ? 12 : 10
    opacity: isPrimary && !isEnabled ? 0.72 : 1

    Accessible.role: isPill ? Accessible.StaticText : Accessible.Button
    Accessible.name: button.accessibilityLabel
    Accessible.onPressAction: if (!isPill && isEnabled) item.clicked()

    Item {
        id: face
        anchors.fill: parent
        scale: mouse.pressed && !item.isPill && item.isEnabled ? 0.96 : 1
        Behavior on scale {
            enabled: Motion.enabled
            SpringAnimation { spring: item.pressSpring.spring; damping: item.pressSpring.damping; epsilon: 0.0005 }
        }

        Rectangle {
            id: background
            anchors.fill: parent
            radius: 16
            gradient: item.isPrimary && item.isEnabled ? fill : null
            color: item.button.kind === "secondary" && item.button.active
                   ? Qt.tint(TessavoPalette.obsidianSurface, TessavoPalette.withOpacity(item.tint, 0.14))
                   : TessavoPalette.obsidianSurface
            border.width: item.button.kind === "secondary" && item.button.active ? 1.4 : 1.15
            border.color: {
                if (item.isPrimary)
                    return item.isEnabled ? Qt.rgba(1, 1, 1, 0.3) : TessavoPalette.subtleBorder
                if (item.isPill)
                    return TessavoPalette.withOpacity(item.tint, 0.42)
                return item.button.active ? TessavoPalette.withOpacity(item.tint, 0.75) : TessavoPalette.subtleBorder
            }
            Gradient {
                id: fill
                GradientStop { position: 0; color: item.presenter.color(item.button.top, item.dark) }
                GradientStop { position: 1; color: item.presenter.color(item.button.bottom, item.dark) }
            }
        }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: item.isPill ? 8 : 6

            Rectangle {
                id: iconTile
                width: item.isPill ? 28 : 26
                height: width
                radius: item.isPill ? 9 : 8
                anchors.verticalCenter: parent.verticalCenter
                color: {
                    if (item.isPrimary)
                        return item.isEnabled ? TessavoPalette.withOpacity(item.foreground, 0.16) : TessavoPalette.subtleFill
                    return TessavoPalette.withOpacity(item.tint, item.button.active ? 0.26 : 0.16)
                }
                Icon {
                    anchors.centerIn: parent
                    symbol: item.button.symbol
                    size: item.isPill ? 13 : 12.5
                    color: item.isPrimary ? (item.isEnabled ? item.foreground : TessavoPalette.textMuted) : item.tint
                }
            }
            Text {
                objectName: "dockTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, item.width - 2 * item.inset - iconTile.width - row.spacing)
                text: item.button.title
                font.pixelSize: item.isPill ? TessavoTypography.bodyBold.pixelSize : 15
                font.bold: true
                font.family: item.isPill ? TessavoTypography.bodyBold.family : TessavoTypography.title.family
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(font.pixelSize * 0.8)
                elide: Text.ElideRight
                maximumLineCount: 1
                color: {
                    if (item.isPrimary) return item.isEnabled ? item.foreground : TessavoPalette.textMuted
                    if (item.isPill) return item.tint
                    return item.button.active ? item.tint : TessavoPalette.textPrimary
                }
            }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: !item.isPill && item.isEnabled
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: item.clicked()
    }
}
