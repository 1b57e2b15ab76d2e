import QtQuick
import QtQuick.Shapes
import Tessavo

// The command bar's first item: the reserve HX with a ring for the current one-minute turn, the rate and, in
// the wide form, the countdown to the next turn. A tap toggles quick-pour mode.
HUDButton {
    id: pill

    required property TurnReservePresenter presenter
    property bool compact: false

    readonly property bool pouring: presenter.isQuickPourActive
    readonly property bool active: presenter.isEnabled
    readonly property color valueColor: presenter.isFull ? StandardColors.yellow
                                      : active ? StandardColors.cyan : TessavoPalette.textMuted

    objectName: compact ? "turnReservePillCompact" : "turnReservePill"
    text: presenter.accessibilityLabel
    enabled: active
    leftPadding: compact ? 8 : 11
    rightPadding: compact ? 8 : 11
    opacity: active ? (pressed ? 0.8 : 1) : 0.54
    onClicked: presenter.toggleQuickPour()

    background: Item {
        implicitHeight: 38
        Rectangle {
            anchors.centerIn: parent
            width: parent.width
            height: Math.max(38, parent.height - 6)
            radius: height / 2
            color: TessavoPalette.withOpacity(StandardColors.cyan, pill.pouring ? 0.24 : pill.active ? 0.16 : 0.08)
            border.color: TessavoPalette.withOpacity(StandardColors.cyan, pill.pouring ? 0.78 : pill.active ? 0.4 : 0.18)
            border.width: pill.pouring ? 1.4 : 1
        }
    }

    contentItem: Row {
        spacing: pill.compact ? 3 : 5

        Item {
            objectName: "reserveRing"
            anchors.verticalCenter: parent.verticalCenter
            width: 19
            height: 19
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: TessavoPalette.withOpacity(StandardColors.cyan, pill.active ? 0.25 : 0.14)
                    strokeWidth: 2
                    fillColor: "transparent"
                    capStyle: ShapePath.FlatCap
                    PathAngleArc { centerX: 9.5; centerY: 9.5; radiusX: 8.5; radiusY: 8.5; startAngle: 0; sweepAngle: 360 }
                }
                ShapePath {
                    strokeColor: TessavoPalette.withOpacity(pill.presenter.isFull ? StandardColors.yellow : StandardColors.cyan,
                                          pill.active ? 1 : 0.45)
                    strokeWidth: pill.presenter.progress > 0 ? 2 : 0
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    // From the top, clockwise.
                    PathAngleArc {
                        centerX: 9.5; centerY: 9.5; radiusX: 8.5; radiusY: 8.5
                        startAngle: -90
                        sweepAngle: 360 * pill.presenter.progress
                    }
                }
            }
            Icon {
                anchors.centerIn: parent
                symbol: "hexagon.fill"
                size: 11
                color: pill.valueColor
            }
        }

        Text {
            objectName: "reserveValue"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.presenter.reserveText
            font.pixelSize: 13
            font.bold: true
            color: pill.valueColor
        }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2.5
            Text {
                objectName: "reserveRate"
                anchors.verticalCenter: parent.verticalCenter
                text: pill.presenter.rateText
                font.pixelSize: 11
                font.weight: Font.Black
                color: TessavoPalette.withOpacity(pill.presenter.isRateReduced ? StandardColors.orange : "white", 0.92)
            }
            Text {
                visible: !pill.compact
                anchors.verticalCenter: parent.verticalCenter
                text: "•"
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.45)
            }
            Text {
                objectName: "reserveCountdown"
                visible: !pill.compact
                anchors.verticalCenter: parent.verticalCenter
                text: pill.presenter.countdown
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Qt.rgba(1, 1, 1, 0.68)
            }
        }
    }
}
