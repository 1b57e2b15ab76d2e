import QtQuick
import QtQuick.Layouts
import Tessavo

// The panel for the selected tile: the info box (grab handle, header, status strip and, while expanded, the
// drawer) over the one action bar chosen by who owns the tile. It expands and collapses by the handle, the
// chevron or a vertical swipe, and closes (clearing the selection) by its close button or a downward swipe.
Item {
    id: card

    required property GameViewModel viewModel
    readonly property alias presenter: presenter
    // The expanded drawer's sections go in here; shown while the card is expanded.
    default property alias drawerContent: drawerSlot.data

    objectName: "tileInspectorCard"
    implicitHeight: column.implicitHeight
    implicitWidth: 360

    TileInspectorPresenter {
        id: presenter
        selection: card.viewModel.selection
        diplomacy: card.viewModel.diplomacy
        reads: card.viewModel ? card.viewModel.presenterSources : null
        commands: card.viewModel ? card.viewModel.presenterSources : null
    }

    ColumnLayout {
        id: column
        width: card.width
        spacing: 8

        Item {
            id: infoBox
            objectName: "inspectorInfoBox"
            Layout.fillWidth: true
            implicitHeight: info.implicitHeight + 24
            readonly property var spring: presenter.spring

            transform: Translate {
                y: presenter.dragOffsetY
                Behavior on y {
                    enabled: Motion.enabled && infoBox.spring.response !== undefined
                    SpringAnimation {
                        spring: TessavoLayout.spring(infoBox.spring.response || 0.3, infoBox.spring.damping || 0.76).spring
                        damping: TessavoLayout.spring(infoBox.spring.response || 0.3, infoBox.spring.damping || 0.76).damping
                        epsilon: 0.25
                    }
                }
            }

            TessavoGlassBackground {
                anchors.fill: parent
                cornerRadius: 20
                borderColor: presenter.color(presenter.borderColor, TessavoPalette.dark)
                borderWidth: 1.2
                isElevated: false
                shadowRadius: 14
            }

            ColumnLayout {
                id: info
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 12
                spacing: 8

                // The grab handle: its whole rectangle takes the tap.
                Item {
                    objectName: "inspectorGrabHandle"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 34
                    Layout.preferredHeight: 4.5
                    Accessible.role: Accessible.Button
                    Accessible.name: presenter.expandAccessibilityLabel
                    Accessible.onPressAction: presenter.toggleExpanded()
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: 34
                        height: 3.5
                        radius: 1.75
                        color: TessavoPalette.withOpacity(TessavoPalette.textMuted, 0.45)
                    }
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        onClicked: presenter.toggleExpanded()
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 10

                    InspectorHeader {
                        Layout.fillWidth: true
                        presenter: card.presenter
                    }
                    InspectorStatusStrip {
                        Layout.fillWidth: true
                        presenter: card.presenter
                    }
                    Rectangle {
                        objectName: "inspectorDrawerDivider"
                        visible: presenter.isExpanded
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        Layout.preferredHeight: 1
                        color: TessavoPalette.subtleBorder
                    }
                    Item {
                        id: drawerSlot
                        objectName: "inspectorDrawerSlot"
                        visible: presenter.isExpanded
                        Layout.fillWidth: true
                        implicitHeight: childrenRect.height

                        InspectorExpandedDrawer {
                            objectName: "inspectorExpandedDrawer"
                            width: drawerSlot.width
                            viewModel: card.viewModel
                        }
                    }
                }
            }

            // On the box itself, not on an item above its contents: a parent's handler still watches a press
            // that a button took, so a swipe starting on a button moves the card too, while a handler above
            // the buttons would keep their clicks from them.
            // Measured in the scene: the box follows the finger, so in its own frame the drag would look short.
            DragHandler {
                id: swipe
                readonly property point travel: Qt.point(centroid.scenePosition.x - centroid.scenePressPosition.x,
                                                         centroid.scenePosition.y - centroid.scenePressPosition.y)
                target: null
                dragThreshold: 14
                onTravelChanged: if (active) presenter.dragChanged(travel.x, travel.y)
                onActiveChanged: {
                    if (!active)
                        presenter.dragEnded(travel.x, travel.y, centroid.velocity.y * 0.25)
                }
            }
        }

        InspectorActionBar {
            Layout.fillWidth: true
            presenter: card.presenter
            viewModel: card.viewModel
        }
    }

    RePickBaseConfirmation {
        presenter: card.presenter
    }
}
