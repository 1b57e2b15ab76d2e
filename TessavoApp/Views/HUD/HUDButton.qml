import QtQuick
import QtQuick.Templates as T

// A plain HUD button: no chrome of its own (the content draws it), a tap area of at least 44 × 44, its
// accessible name set by the caller to the visible title or the control's label.
T.AbstractButton {
    id: control
    implicitWidth: Math.max(44, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    opacity: pressed ? 0.75 : 1
}
