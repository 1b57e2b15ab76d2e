import QtQuick
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "GameBoard"
    when: windowShown
    visible: true

    Component {
        id: mainComponent
        Main { visible: true }
    }

    function cleanup() { testControl.setSavedWorldInPlay(false) }

    // The main screen binds its view model's board to the map; with a saved world in play, once the server
    // answers, the player's territory shows on the map.
    function test_theMainScreenDrawsTheBoardOverTheMap() {
        testControl.setSavedWorldInPlay(true)
        const window = createTemporaryObject(mainComponent, testCase, { width: 1280, height: 800 })
        verify(window !== null)
        const view = findChild(window.contentItem, "mainGameView")
        const binding = findChild(view, "gameMapBinding")
        verify(binding !== null)
        verify(binding.attached)
        compare(binding.viewModel, view.viewModel)
        const map = findChild(window.contentItem, "mapSurface")
        compare(binding.surface, map)
        tryVerify(function() { return map.framesRendered > 0 })

        testControl.setServerBootState(view.viewModel, "connected", "")
        testControl.advance(1.3)
        view.viewModel.isShowingDisplayNamePrompt = false
        waitForRendering(window.contentItem)
        if (screenshotDirectory.length > 0)
            grabImage(window.contentItem).save(screenshotDirectory + "/main-window-board.png")
    }
}
