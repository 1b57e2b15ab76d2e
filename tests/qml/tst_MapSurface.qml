import QtQuick
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "MapSurface"
    when: windowShown
    width: 800
    height: 600
    visible: true  // the map below takes input only when shown

    Component {
        id: mainComponent
        Main { visible: true }
    }

    Component {
        id: mapComponent
        MapSurface {
            width: 800
            height: 600
        }
    }

    function test_mainWindowShowsTheMapWithItsAttributionSlot() {
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        const map = findChild(window.contentItem, "mapSurface")
        verify(map !== null)
        tryCompare(map, "width", window.width)
        // Tests run without a tile layer: the styled ground, and nothing to attribute.
        const attribution = findChild(window.contentItem, "mapAttribution")
        verify(attribution !== null)
        compare(attribution.visible, false)
        tryVerify(function() { return map.framesRendered > 0 })
        wait(50)
        const image = grabImage(window.contentItem)
        image.save("map-offscreen.png")
    }

    function test_theMapPansZoomsAndConvertsBothWays() {
        const map = createTemporaryObject(mapComponent, testCase)
        map.setCamera(47.3769, 8.5417, 950, 0, 0, false)
        const here = map.coordinateFor(400, 300)
        verify(here.valid)
        fuzzyCompare(here.latitude, 47.3769, 1e-9)
        const point = map.pointFor(47.3769, 8.5417)
        fuzzyCompare(point.x, 400, 0.01)

        mouseDrag(map, 400, 300, 100, 0, Qt.LeftButton)
        verify(map.longitude < 8.5417)  // dragged east: the map shows what lies west
        fuzzyCompare(map.latitude, 47.3769, 1e-6)

        const before = map.distance
        mouseWheel(map, 400, 300, 0, 120)
        verify(map.distance < before)
        verify(!map.coordinateFor(400, -100000).valid)
    }
}
