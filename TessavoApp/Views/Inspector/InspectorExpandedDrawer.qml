import QtQuick
import Tessavo

// The expanded inspector's drawer: one row of shelf cards about the inspected tile, swiped sideways and
// settling on whole cards. Which sections show, in which order and with which texts is the presenter's;
// this file lays them out.
Item {
    id: drawer
    objectName: "inspectorExpandedDrawer"

    property GameViewModel viewModel
    // {q, r}, or null for the view model's selected coordinate.
    property var coordinate: null
    readonly property alias presenter: drawerPresenter
    readonly property int sectionCount: drawerPresenter.sections.length

    implicitWidth: 420
    implicitHeight: row.height + 4
    Accessible.role: Accessible.Grouping
    Accessible.name: "Tile Details"

    InspectorDrawerPresenter {
        id: drawerPresenter
        selection: drawer.viewModel ? drawer.viewModel.selection : null
        diplomacy: drawer.viewModel ? drawer.viewModel.diplomacy : null
        reads: drawer.viewModel ? drawer.viewModel.presenterSources : null
        commands: drawer.viewModel ? drawer.viewModel.presenterSources : null
        coordinate: drawer.coordinate
    }

    // A palette token (or hex colour) at an opacity, in the current appearance.
    function tint(value) {
        if (!value) return "transparent"
        return drawerPresenter.tintColor(value.token, value.opacity, TessavoPalette.dark)
    }

    Component { id: shelfCard; InspectorShelfCard {} }
    Component { id: landmarkSection; InspectorLandmarkSection {} }
    Component { id: conditionsSection; InspectorConditionsSection {} }
    Component { id: allyDefenseSection; InspectorAllyDefenseSection {} }
    Component { id: upgradeTrackSection; InspectorUpgradeTrackSection {} }
    Component { id: rangedStrikeSection; InspectorRangedStrikeCard {} }
    Component { id: blueprintSection; InspectorBlueprintCard {} }
    Component { id: tradeShelfSection; InspectorTradeShelfSection {} }
    Component { id: lendingSection; InspectorLendingSection {} }
    Component { id: sourceGridSection; InspectorSourceGrid {} }
    Component { id: attackStrikeSection; InspectorAttackStrikeCard {} }

    function componentFor(kind) {
        switch (kind) {
        case "landmark": return landmarkSection
        case "conditions": return conditionsSection
        case "allyDefense": return allyDefenseSection
        case "upgradeTrack": return upgradeTrackSection
        case "rangedStrike": return rangedStrikeSection
        case "blueprint": return blueprintSection
        case "tradeShelf": return tradeShelfSection
        case "lending": return lendingSection
        case "attackSourcePicker":
        case "marchSource": return sourceGridSection
        case "attackStrike": return attackStrikeSection
        }
        return null
    }

    Flickable {
        id: shelf
        objectName: "drawerShelf"
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        contentWidth: row.width
        contentHeight: row.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Settles on the card nearest the left edge.
        onMovementEnded: {
            let best = 0
            for (let i = 0; i < row.children.length; ++i) {
                const child = row.children[i]
                if (!child.visible || child.width === 0) continue
                if (Math.abs(child.x - contentX) < Math.abs(best - contentX)) best = child.x
            }
            settle.to = Math.max(0, Math.min(best, contentWidth - width))
            if (Motion.enabled) settle.restart()
            else contentX = settle.to
        }
        NumberAnimation on contentX {
            id: settle
            running: false
            duration: Motion.duration(0.25)
            easing.type: Easing.OutCubic
        }

        Row {
            id: row
            spacing: 8

            Repeater {
                model: drawerPresenter.sections
                // The sections are rebuilt with every change of what they show, each with its texts fixed.
                Item {
                    id: slot
                    required property var modelData
                    objectName: "drawerSection:" + modelData.id
                    width: childrenRect.width
                    height: childrenRect.height
                    Component.onCompleted: {
                        let host = slot
                        const properties = { drawer: drawer, model: modelData }
                        if (modelData.isFramed) {
                            host = shelfCard.createObject(slot, {
                                objectName: "shelfCard",
                                contentWidth: modelData.shelfWidth,
                                borderTint: drawer.tint(modelData.border)
                            }).holder
                            properties.width = modelData.shelfWidth
                        }
                        drawer.componentFor(modelData.kind).createObject(host, properties)
                    }
                }
            }
        }
    }
}
