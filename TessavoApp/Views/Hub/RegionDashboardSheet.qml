import QtQuick
import QtQuick.Layouts
import Tessavo

// The World Hub: World (My Region, Players, World Feed), Diplomacy and Inbox sections. Each presentation builds
// it anew, so it opens on the World section with both confirmations closed.
Item {
    id: sheet
    property GameViewModel viewModel
    readonly property alias presenter: dashboard

    objectName: "regionDashboardSheet"
    implicitWidth: 420
    implicitHeight: 600
    Accessible.role: Accessible.Pane
    Accessible.name: "World Hub"

    // "Done": the generic haptic, then the sheet closes.
    function done() { dashboard.done() }

    RegionDashboardPresenter {
        id: dashboard
        objectName: "regionDashboardPresenter"
        source: sheet.viewModel ? sheet.viewModel.presenterSources : null
        inbox: sheet.viewModel ? sheet.viewModel.inbox : null
        syncStatus: sheet.viewModel ? sheet.viewModel.syncStatus : null
        privacy: sheet.viewModel ? sheet.viewModel.privacy : null
        camera: sheet.viewModel ? sheet.viewModel.camera : null
    }
    Component.onCompleted: dashboard.appeared()

    // The canvas behind everything, out to the sheet's edges: nothing of the map shows through.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -16
        anchors.topMargin: -52
        radius: 18
        color: TessavoPalette.canvasBackground
    }
    Text {
        objectName: "worldHubTitle"
        y: -40
        text: "World Hub"
        font: TessavoTypography.title
        color: TessavoPalette.textPrimary
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            objectName: "hubSectionSelectorBar"
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: dashboard.sections
                delegate: HubTabButton {
                    objectName: "hubSection" + modelData.id
                    Layout.fillWidth: true
                    entry: modelData
                    onClicked: dashboard.selectSection(modelData.id)
                }
            }
        }
        Loader {
            objectName: "hubSectionContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: dashboard.activeHubSection === "Diplomacy" ? diplomacySection
                           : dashboard.activeHubSection === "Inbox" ? inboxSection : worldSection
        }
    }

    Component {
        id: worldSection
        ColumnLayout {
            spacing: 12
            RowLayout {
                objectName: "worldSubTabBar"
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: dashboard.tabs
                    delegate: HubTabButton {
                        objectName: "worldTab" + modelData.id
                        Layout.fillWidth: true
                        entry: modelData
                        radius: 10
                        minimumHeight: 0
                        verticalPadding: 8
                        symbolSize: 11
                        onClicked: dashboard.selectTab(modelData.id)
                    }
                }
            }
            Flickable {
                id: worldScroll
                objectName: "worldScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: worldColumn.implicitHeight + 24
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: worldColumn
                    y: 12
                    width: worldScroll.width
                    spacing: 18

                    // My Region.
                    RegionEconomyCard { width: parent.width; hub: dashboard; visible: dashboard.selectedTab === "myRegion" }
                    RegionBookmarksCard {
                        width: parent.width
                        hub: dashboard
                        visible: dashboard.selectedTab === "myRegion" && dashboard.bookmarks.length > 0
                    }
                    RegionColorsCard { width: parent.width; hub: dashboard; visible: dashboard.selectedTab === "myRegion" }
                    RegionBlueprintsCard { width: parent.width; hub: dashboard; visible: dashboard.selectedTab === "myRegion" }
                    Column {
                        objectName: "dangerZone"
                        visible: dashboard.selectedTab === "myRegion" && dashboard.showsDangerZone
                        width: parent.width
                        spacing: 8
                        Text { text: "Danger Zone (Developer)"; font: TessavoTypography.microBadge; color: TessavoPalette.hostileCrimson }
                        TessavoButton {
                            objectName: "clearPlayerDataButton"
                            width: parent.width
                            variant: "secondary"
                            tint: TessavoPalette.sovereignGold
                            cornerRadius: 14
                            horizontalPadding: 14
                            verticalPadding: 8
                            minHeight: 34
                            systemImage: "person.crop.circle.badge.xmark"
                            text: "Clear Player Data"
                            onClicked: dashboard.askClearPlayerData()
                        }
                        TessavoButton {
                            objectName: "resetServerButton"
                            width: parent.width
                            variant: "destructive"
                            cornerRadius: 14
                            horizontalPadding: 14
                            verticalPadding: 8
                            minHeight: 34
                            systemImage: "arrow.counterclockwise.circle.fill"
                            text: "Reset Server"
                            onClicked: dashboard.askResetServer()
                        }
                    }

                    // Players and World Feed, each in its card.
                    WorldPlayersCard { width: parent.width; hub: dashboard; visible: dashboard.selectedTab === "players" }
                    WorldFeedCard { width: parent.width; hub: dashboard; visible: dashboard.selectedTab === "shardFeed" }

                    Text {
                        objectName: "versionFooter"
                        width: parent.width
                        topPadding: 4
                        horizontalAlignment: Text.AlignHCenter
                        text: dashboard.versionText
                        font: TessavoTypography.captionMono
                        color: TessavoPalette.textMuted
                        MouseArea { anchors.fill: parent; onClicked: dashboard.tapVersionFooter() }
                    }
                }
            }
        }
    }
    Component {
        id: diplomacySection
        DiplomacyDashboardSheet { diplomacy: sheet.viewModel ? sheet.viewModel.diplomacy : null }
    }
    Component {
        id: inboxSection
        InboxActivityFeedContent {
            viewModel: sheet.viewModel
            onDismiss: dashboard.dismiss()
        }
    }

    DeveloperResetConfirmations { presenter: dashboard }
}
