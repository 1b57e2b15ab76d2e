import QtQuick
import Tessavo

// The dock's entry to the tile inspector: the card for the selected tile, always starting collapsed.
TileInspectorCard {
    objectName: "compactTileStatusPill"
}
