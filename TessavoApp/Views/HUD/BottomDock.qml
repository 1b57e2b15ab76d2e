import QtQuick
import Tessavo

// The dock: one card that follows the game's situation. Placing the home base shows the placement card (no
// transition); a walk with no hex selected the Stride card; a selected hex its compact pill, under the Stride
// strip while walking; otherwise nothing. The Stride card and the selection slide up from the bottom edge as
// they fade in, and back down as they fade out.
Item {
    id: dock

    required property BottomDockPresenter presenter
    required property GameViewModel viewModel
    readonly property string dockCase: presenter.dockCase
    // The selected hex's pill goes into this slot: give it the view model and `viewModel.selection.selectedTile`.
    property alias inspectorSlot: inspectorSlot

    objectName: "bottomDock"
    implicitHeight: dockCase === "placement" ? placement.implicitHeight
                  : dockCase === "strideCard" ? strideCard.implicitHeight
                  : dockCase === "selection" ? selection.implicitHeight : 0

    HomeBasePlacementCard {
        id: placement
        presenter: dock.presenter
        anchors.bottom: parent.bottom
        width: parent.width
        visible: dock.dockCase === "placement"
    }

    // The cards that move in from the bottom edge.
    component Sliding: Item {
        id: sliding
        property bool shown
        anchors.bottom: parent.bottom
        width: parent.width
        visible: opacity > 0
        enabled: shown
        opacity: shown ? 1 : 0
        transform: Translate {
            y: sliding.shown ? 0 : 24
            Behavior on y { enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.3) } }
        }
        Behavior on opacity { enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.3) } }
    }

    Sliding {
        objectName: "dockStrideCard"
        shown: dock.dockCase === "strideCard"
        height: strideCard.implicitHeight
        StrideHUDCard {
            id: strideCard
            presenter: dock.presenter
            width: parent.width
            height: implicitHeight
        }
    }

    Sliding {
        objectName: "dockSelection"
        shown: dock.dockCase === "selection"
        height: selection.implicitHeight
        Column {
            id: selection
            width: parent.width
            spacing: 6
            CompactStrideStrip {
                presenter: dock.presenter
                width: parent.width
                height: implicitHeight
            }
            Loader {
                id: inspectorSlot
                objectName: "dockInspectorSlot"
                width: parent.width
                property GameViewModel viewModel: dock.viewModel
                // The selected tile's card; a new selection after none builds a new card, collapsed.
                active: dock.viewModel.selection.selectedCoordinate != null
                sourceComponent: CompactTileStatusPill { viewModel: dock.viewModel }
            }
        }
    }
}
