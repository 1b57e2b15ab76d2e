import QtQuick
import Tessavo

// The first-run flow: four steps (welcome, privacy-safe origin, playstyle, summary) between a progress bar and
// a navigation bar. Its state and every rule are the presenter's; "Launch Empire" places the home base and
// closes the flow once the base stands.
Rectangle {
    id: flow

    property GameViewModel viewModel
    property real cornerRadius: 0
    readonly property alias presenter: presenter
    // Where a toast may show without hiding the progress bar, the step's title or a button: the free middle of
    // the navigation bar, between Back (or the bar's leading inset) and the forward button.
    readonly property rect toastSlot: {
        const left = backButton.visible ? backButton.x + backButton.width + 12 : 16
        const right = forwardButton.x - 12
        return Qt.rect(left, navigationBar.y + 12, Math.max(0, right - left), navigationBar.height - 24)
    }
    // Over the foot of the page, above the bar (and above a refusal shown there): for a bar too narrow to
    // hold a toast between its buttons.
    readonly property real footOfPage: errorBanner.visible ? errorBanner.y - 10 : navigationBar.y - 10

    objectName: "onboardingFlowView"
    color: Qt.rgba(0.04, 0.06, 0.10, 1)
    radius: cornerRadius
    Accessible.role: Accessible.Pane
    Accessible.name: "Onboarding"

    OnboardingFlowPresenter {
        id: presenter
        objectName: "onboardingFlowPresenter"
        onboarding: flow.viewModel ? flow.viewModel.onboarding : null
        world: flow.viewModel ? flow.viewModel.presenterSources : null
    }

    // ---- Progress: one capsule per step, lit up to the current one ----
    Row {
        id: progressBar
        objectName: "onboardingProgressBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 14
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        height: 4
        spacing: 6
        Repeater {
            model: presenter.progressSegments
            Rectangle {
                required property int index
                required property bool modelData
                objectName: "onboardingProgressSegment" + index
                width: (progressBar.width - 3 * progressBar.spacing) / 4
                height: 4
                radius: 2
                color: modelData ? StandardColors.cyan : Qt.rgba(1, 1, 1, 0.18)
            }
        }
    }

    // ---- The step on screen; the playstyle screen is made anew each time its step comes ----
    Loader {
        id: page
        objectName: "onboardingPage"
        anchors.top: progressBar.bottom
        anchors.topMargin: 8
        anchors.bottom: navigationBar.top
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: {
            switch (presenter.currentPage) {
            case "welcome": return welcomePage
            case "safeOrigin": return safeOriginPage
            case "playstyle": return playstylePage
            default: return summaryPage
            }
        }
    }
    Component {
        id: welcomePage
        WelcomeStepView { presenter: flow.presenter }
    }
    Component {
        id: safeOriginPage
        SafeOriginPickerStepView { presenter: flow.presenter }
    }
    Component {
        id: playstylePage
        // The flow reads the choice back from the view model: its handler does nothing.
        PlaystyleSelectionView { viewModel: flow.viewModel }
    }
    Component {
        id: summaryPage
        SummaryStepView { presenter: flow.presenter }
    }

    // ---- A refusal (the launch found the hex taken), over the foot of the page ----
    Rectangle {
        id: errorBanner
        objectName: "onboardingErrorBanner"
        visible: presenter.errorText.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: navigationBar.top
        anchors.bottomMargin: 10
        width: Math.min(parent.width - 32, errorLabel.implicitWidth + 28)
        height: errorLabel.implicitHeight + 16
        radius: 12
        color: Qt.rgba(0.35, 0.06, 0.08, 0.95)
        border.color: TessavoPalette.withOpacity(StandardColors.red, 0.6)
        border.width: 1
        Accessible.role: Accessible.AlertMessage
        Accessible.name: presenter.errorText
        Text {
            id: errorLabel
            objectName: "onboardingErrorText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.parent.width - 60)
            text: presenter.errorText
            font.pixelSize: 12
            font.bold: true
            color: "white"
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // ---- Navigation: Back from the second step, the forward button always at the trailing edge ----
    Item {
        id: navigationBar
        objectName: "onboardingNavigationBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 12 + Math.max(backButton.implicitHeight, forwardButton.implicitHeight) + 12

        // Square on top, rounded with the flow's corners below.
        Rectangle {
            anchors.fill: parent
            radius: flow.cornerRadius
            color: Qt.rgba(0.05, 0.07, 0.12, 1)
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: parent.height / 2
                color: parent.color
            }
        }

        HUDButton {
            id: backButton
            objectName: "onboardingBackButton"
            visible: presenter.showsBack
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Back"
            onClicked: presenter.back()
            contentItem: Rectangle {
                implicitWidth: backLabel.implicitWidth + 32
                implicitHeight: backLabel.implicitHeight + 24
                radius: 12
                color: Qt.rgba(1, 1, 1, 0.1)
                Text {
                    id: backLabel
                    anchors.centerIn: parent
                    text: "Back"
                    font.pixelSize: 15
                    font.bold: true
                    color: Qt.rgba(1, 1, 1, 0.75)
                }
            }
        }

        HUDButton {
            id: forwardButton
            objectName: "onboardingForwardButton"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: presenter.forwardTitle
            onClicked: presenter.forward()
            contentItem: Rectangle {
                implicitWidth: forwardLabel.implicitWidth + 44
                implicitHeight: forwardLabel.implicitHeight + 24
                radius: 12
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: presenter.forwardGradientStart }
                    GradientStop { position: 1; color: presenter.forwardGradientEnd }
                }
                Row {
                    id: forwardLabel
                    anchors.centerIn: parent
                    spacing: 6
                    Text {
                        objectName: "onboardingForwardTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        text: presenter.forwardTitle
                        font.pixelSize: 17
                        font.bold: true
                        color: "white"
                    }
                    Icon {
                        objectName: "onboardingForwardSymbol"
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: presenter.forwardSymbol
                        size: 17
                        color: "white"
                    }
                }
            }
        }
    }
}
