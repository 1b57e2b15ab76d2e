import QtQuick
import QtTest
import Tessavo

TestCase {
    name: "GameBoard"
    when: windowShown
    visible: true

    Component {
        id: mainComponent
        Main { visible: true }
    }

    // The main screen binds its view model's board to the map; on a first launch it shows the home-base
    // candidate and its surroundings.
    function test_theMainScreenDrawsTheBoardOverTheMap() {
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        const view = findChild(window.contentItem, "mainGameView")
        const binding = findChild(view, "gameMapBinding")
        verify(binding !== null)
        verify(binding.attached)
        compare(binding.viewModel, view.viewModel)
        const map = findChild(window.contentItem, "mapSurface")
        compare(binding.surface, map)
        tryVerify(function() { return map.framesRendered > 0 })
        wait(50)
        const image = grabImage(window.contentItem)
        if (screenshotDirectory.length > 0)
            image.save(screenshotDirectory + "/main-window-board.png")
    }
}
