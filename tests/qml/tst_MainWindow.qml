import QtQuick
import QtTest
import Tessavo

TestCase {
    name: "MainWindow"
    when: windowShown

    Component {
        id: mainComponent
        Main { visible: false }
    }

    function test_rootItems() {
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        compare(window.objectName, "mainWindow")
        verify(findChild(window.contentItem, "mainGameView") !== null)
    }

    // The screen owns the game's view model, started as on a first launch.
    function test_ownsTheViewModel() {
        const window = createTemporaryObject(mainComponent, null)
        const view = findChild(window.contentItem, "mainGameView")
        const viewModel = view.viewModel
        verify(viewModel !== null)
        compare(viewModel.objectName, "gameViewModel")
        verify(viewModel.isPlacingHomeBase)
        verify(viewModel.isShowingDisplayNamePrompt)
        compare(viewModel.themeMode, "System")
        compare(viewModel.syncStatus.serverBootState.state, "connecting")
        compare(viewModel.syncStatus.serverBootState.message, "Connecting to Tessavo server...")
        compare(viewModel.placementPreviewTiles.length, 19)
        compare(viewModel.statusBanner, "")
        verify(viewModel.camera.cameraHUDState.is3DPitched)
        verify(viewModel.interactionStateMachine !== null)
        compare(viewModel.candidateHomeBaseHex.q, 0)

        // The window follows the view model's appearance setting.
        viewModel.themeMode = "Dark"
        compare(viewModel.preferredColorScheme, "dark")
        verify(TessavoAppearance.dark)
        viewModel.themeMode = "System"
        verify(!TessavoAppearance.dark)
    }
}
