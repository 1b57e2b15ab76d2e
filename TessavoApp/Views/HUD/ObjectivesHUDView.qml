import QtQuick
import Tessavo

// The local player's progression at a glance: a one-line pill that expands into the objectives card. A
// finished panel for any host to place over the map; the main screen does not place it.
Item {
    id: view

    required property GameViewModel viewModel
    required property bool initiallyExpanded
    property alias presenter: objectives
    readonly property bool isExpanded: objectives.isExpanded

    objectName: "objectivesHUDView"
    implicitWidth: isExpanded ? card.implicitWidth : pill.implicitWidth
    implicitHeight: isExpanded ? card.implicitHeight : pill.implicitHeight

    ObjectivesPresenter {
        id: objectives
        objectName: "objectivesPresenter"
        source: view.viewModel ? view.viewModel.presenterSources : null
        onboarding: view.viewModel ? view.viewModel.onboarding : null
    }
    Component.onCompleted: objectives.isExpanded = initiallyExpanded

    // Both faces fade and scale from 0.96 about the top edge as they come and go.
    component Face: Item {
        id: face
        property bool shown
        visible: opacity > 0
        enabled: shown
        opacity: shown ? 1 : 0
        transform: Scale {
            origin.x: face.width / 2
            origin.y: 0
            xScale: face.shown ? 1 : 0.96
            yScale: face.shown ? 1 : 0.96
            Behavior on xScale { enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.3) } }
            Behavior on yScale { enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.3) } }
        }
        Behavior on opacity { enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.3) } }
    }

    Face {
        id: pillFace
        objectName: "objectivesPillFace"
        shown: !view.isExpanded
        width: pill.implicitWidth
        height: pill.implicitHeight
        ObjectivesCollapsedPill { id: pill; presenter: objectives; anchors.fill: parent }
    }

    Face {
        id: cardFace
        objectName: "objectivesCardFace"
        shown: view.isExpanded
        width: card.implicitWidth
        height: card.implicitHeight
        ObjectivesExpandedCard { id: card; presenter: objectives; anchors.fill: parent }
    }
}
