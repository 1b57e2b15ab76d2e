import QtQuick
import Tessavo

// The first-run flow as the main screen presents it: modal over the world while the view model's flag is up,
// each presentation starting afresh on the welcome step. Once the world is revealed (the splash gone), a
// player still placing a first home base is offered the flow. Escape closes it and writes the flag back.
Item {
    id: sheet

    property GameViewModel viewModel
    property bool worldRevealed: false
    // Where the keyboard goes back to when the flow closes (the map, for its keys).
    property Item returnFocusTo: null
    readonly property bool presented: viewModel !== null && viewModel.onboarding.isShowingFlow
    readonly property alias flow: flowView

    anchors.fill: parent
    visible: presented
    z: 50
    focus: presented
    Keys.onEscapePressed: sheet.viewModel.onboarding.isShowingFlow = false

    function present() {
        flowView.presenter.startPresentation()
        flowView.presenter.appeared()
        forceActiveFocus()
    }
    onWorldRevealedChanged: if (worldRevealed) flowView.presenter.offerToNewPlayer()
    onPresentedChanged: {
        if (presented) present()
        else if (returnFocusTo) returnFocusTo.forceActiveFocus()
    }
    Component.onCompleted: {
        if (worldRevealed) flowView.presenter.offerToNewPlayer()
        if (presented) present()
    }
    Component.onDestruction: flowView.presenter.endPresentation()

    // The flow's own ground, opaque over the whole window: nothing of the main screen waiting behind it (the
    // placement card, the version) shows around the flow.
    Rectangle {
        objectName: "onboardingBackdrop"
        anchors.fill: parent
        color: flowView.color
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    OnboardingFlowView {
        id: flowView
        anchors.centerIn: parent
        width: Math.min(640, parent.width - 24)
        height: Math.min(860, parent.height - 24)
        cornerRadius: 18
        viewModel: sheet.viewModel
    }

    // The flow's steps answer through the view model's banners ("Selected Builder • …"); the main screen's
    // banner lane lies under the sheet, so they show here: in the navigation bar between its buttons, where
    // they hide neither the progress bar nor the step's title, or over the foot of the page when the bar
    // leaves too little room.
    TopHUDPresenter {
        id: banners
        source: sheet.viewModel ? sheet.viewModel.presenterSources : null
    }
    HUDToast {
        id: toast
        readonly property rect slot: flowView.toastSlot
        readonly property bool fitsInBar: slot.width >= 200
        objectName: "onboardingToast"
        x: fitsInBar ? flowView.x + slot.x + (slot.width - width) / 2 : (parent.width - width) / 2
        y: fitsInBar ? flowView.y + slot.y + (slot.height - implicitHeight) / 2
                     : flowView.y + flowView.footOfPage - implicitHeight
        maximumWidth: fitsInBar ? Math.min(420, slot.width) : Math.min(420, parent.width - 32)
        shown: sheet.presented && banners.showsToast
        text: banners.toastText
        isError: banners.toastIsError
    }
}
