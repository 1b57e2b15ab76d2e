import QtQuick
import Tessavo

// The bottom band: the dock and the "Next" button. Side by side along the bottom edge in a landscape window;
// in a portrait one the button sits at the trailing edge above the dock. While the home base is being placed
// the button has no slot at all.
Item {
    id: band

    required property GameViewModel viewModel
    required property bool isLandscape
    // The screen's width; the band itself is inset 16 points at each side.
    required property real containerWidth
    property alias presenter: dockPresenter
    property alias dock: dock

    objectName: "bottomControlsLayer"

    BottomDockPresenter {
        id: dockPresenter
        objectName: "bottomDockPresenter"
        source: band.viewModel ? band.viewModel.presenterSources : null
        selection: band.viewModel ? band.viewModel.selection : null
        walking: band.viewModel ? band.viewModel.walking : null
    }

    readonly property real dockMaxWidth: dockPresenter.dockMaxWidth(isLandscape, containerWidth)
    readonly property bool hasNextSlot: !dockPresenter.isPlacingHomeBase

    // How far above the band's bottom edge its controls reach over the stretch [left, right) of its width
    // (band coordinates); 0 where none stands there. What the map shows at its bottom edge stays above this.
    function reachOver(left, right) {
        let reach = 0
        for (const item of [dock, next]) {
            if (!item.visible || item.width <= 0 || item.height <= 0) continue
            if (item.x + item.width <= left || item.x >= right) continue
            reach = Math.max(reach, band.height - item.y)
        }
        return reach
    }

    NextMoveButton {
        id: next
        presenter: dockPresenter
        visible: band.hasNextSlot && opacity > 0
        anchors.right: parent.right
        anchors.rightMargin: 2
        // Landscape: beside the dock on the bottom edge; portrait: above it.
        anchors.bottom: band.isLandscape ? parent.bottom : dock.top
        anchors.bottomMargin: band.isLandscape ? 0 : 10
    }

    BottomDock {
        id: dock
        presenter: dockPresenter
        viewModel: band.viewModel
        anchors.bottom: parent.bottom
        height: implicitHeight
        // Landscape: from the leading edge, leaving the button its room; portrait: centred.
        width: band.isLandscape
               ? Math.min(band.dockMaxWidth,
                          Math.max(0, band.width - (band.hasNextSlot && next.shown ? next.width + 2 + 12 : 0)))
               : Math.min(band.dockMaxWidth, band.width)
        x: band.isLandscape ? 0 : (band.width - width) / 2
    }
}
