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
}
