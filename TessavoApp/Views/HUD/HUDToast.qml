import QtQuick
import Tessavo

// One toast of the banner lane: the text as given, at most two lines, on a dark or (for an error) red card.
// It slides down from the top and fades in; leaving, it keeps its last text while it slides up and fades.
// Lines break between words only: a word wider than the card at the smallest size puts the text on one
// elided line rather than splitting the word.
Item {
    id: toast

    property bool shown: false
    property string text: ""
    property bool isError: false
    property real maximumWidth: 420

    property string shownText: ""
    property bool shownIsError: false

    objectName: "hudToast"
    // The widest word at the smallest size the label shrinks to.
    readonly property real widestWord: {
        let widest = 0
        for (const word of shownText.split(/\s+/)) widest = Math.max(widest, smallestMetrics.advanceWidth(word))
        return widest
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: shownText
    implicitWidth: Math.min(maximumWidth, label.implicitWidth + 24)
    implicitHeight: label.height + 14
    height: shown ? implicitHeight : 0
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity {
        enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.25); easing.type: Easing.OutQuad } }

    function remember() {
        if (shown) {
            shownText = text
            shownIsError = isError
        }
    }
    onShownChanged: remember()
    onTextChanged: remember()
    onIsErrorChanged: remember()
    Component.onCompleted: remember()

    FontMetrics {
        id: smallestMetrics
        font.family: label.font.family
        font.weight: label.font.weight
        font.letterSpacing: label.font.letterSpacing
        font.pixelSize: label.minimumPixelSize
    }

    Item {
        id: card
        width: parent.width
        height: toast.implicitHeight
        y: toast.shown ? 0 : -8
        Behavior on y {
        enabled: Motion.enabled; NumberAnimation { duration: Motion.duration(0.25); easing.type: Easing.OutQuad } }

        HUDSurface {
            anchors.fill: parent
            cornerRadius: 14
            fill: toast.shownIsError ? Qt.rgba(0.48, 0.08, 0.12, 0.95) : Qt.rgba(0.06, 0.09, 0.16, 0.92)
            borderColor: toast.shownIsError ? TessavoPalette.withOpacity(StandardColors.red, 0.65)
                                            : TessavoPalette.withOpacity(StandardColors.cyan, 0.35)
            shadowRadius: 8
            shadowOffsetY: 3
            shadowOpacity: 0.3
        }

        Text {
            id: label
            objectName: "toastText"
            x: 12
            y: 7
            width: toast.width - 24
            text: toast.shownText
            font: TessavoTypography.captionBold
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            // A text shrunk onto one line may keep the height of two: the line sits in the middle of it.
            verticalAlignment: Text.AlignVCenter
            wrapMode: toast.widestWord <= toast.maximumWidth - 24 ? Text.WordWrap : Text.NoWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            // Shrinks to 0.85 of the caption size before it truncates.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(TessavoTypography.captionBold.pixelSize * 0.85)
        }
    }
}
