import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tessavo

// The diplomacy and trade dashboard: the feedback line, the overview, pending tile trades, one card per faction
// met and the trade routes, in one scrolling column; the war confirmation over it. The sheet and the world
// hub embed it.
Item {
    id: content

    property DiplomacyPart diplomacy
    readonly property alias presenter: dashboard

    objectName: "diplomacyDashboardContent"
    implicitWidth: 420
    implicitHeight: 600

    DiplomacyDashboardPresenter {
        id: dashboard
        objectName: "diplomacyDashboardPresenter"
        diplomacy: content.diplomacy
    }
    Component.onCompleted: dashboard.contentAppeared()

    Flickable {
        id: scroll
        objectName: "diplomacyScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 18

            DiplomacyFeedbackBanner {
                Layout.fillWidth: true
                message: dashboard.actionFeedbackMessage
            }

            DiplomacyOverviewCard {
                Layout.fillWidth: true
                overview: dashboard.overview
            }

            DiplomacyPendingTrades {
                Layout.fillWidth: true
                presenter: dashboard
                visible: dashboard.pendingTileTrades.length > 0
            }

            ColumnLayout {
                objectName: "neighborSection"
                Layout.fillWidth: true
                spacing: 10

                DiplomacySectionHeading { text: "Discovered Neighbor Factions" }

                // Keyed rows: a change to one faction re-reads that card only.
                Repeater {
                    model: dashboard.factionModel
                    DiplomacyFactionCard {
                        required property var faction
                        Layout.fillWidth: true
                        card: faction
                        presenter: dashboard
                    }
                }

                TessavoGlassCard {
                    objectName: "noNeighborsCard"
                    visible: dashboard.factionModel.count === 0
                    Layout.fillWidth: true
                    cornerRadius: 16
                    padding: 14
                    shadowRadius: 12

                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        Item { implicitHeight: 8 }
                        Icon {
                            Layout.alignment: Qt.AlignHCenter
                            symbol: "binoculars.fill"
                            size: 30
                            color: TessavoPalette.textSecondary
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "No Neighbor Factions Encountered Yet"
                            font: TessavoTypography.title
                            color: TessavoPalette.textPrimary
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        Text {
                            Layout.fillWidth: true
                            Layout.leftMargin: 12
                            Layout.rightMargin: 12
                            text: "Explore the frontier or walk in Stride to make First Contact with autonomous AI neighbors."
                            font: TessavoTypography.caption
                            color: TessavoPalette.textSecondary
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        Item { implicitHeight: 8 }
                    }
                }
            }

            DiplomacyTradeRoutes {
                Layout.fillWidth: true
                rows: dashboard.routeModel
            }
        }
    }

    DiplomacyWarConfirmation {
        anchors.fill: parent
        presenter: dashboard
    }
}
