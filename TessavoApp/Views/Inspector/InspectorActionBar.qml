import QtQuick
import QtQuick.Layouts
import Tessavo

// The row of dock buttons under the info box, chosen by the presenter for who owns the tile. The two slots
// keep their items while the bar keeps its shape, so a held Stack button survives every redraw.
RowLayout {
    id: bar

    required property TileInspectorPresenter presenter
    // The Stack button pours through it.
    required property GameViewModel viewModel
    readonly property var buttons: presenter.buttons

    objectName: "inspectorActionBar"
    spacing: 10
    visible: buttons.length > 0

    Repeater {
        model: 2
        delegate: Loader {
            id: slot
            required property int index
            readonly property var button: index < bar.buttons.length ? bar.buttons[index] : null
            objectName: "inspectorActionSlot" + index
            visible: button !== null
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumWidth: 0
            Layout.preferredHeight: 48
            sourceComponent: button === null ? null : button.kind === "holdToPour" ? pourButton : dockButton

            Component {
                id: dockButton
                DockActionButton {
                    presenter: bar.presenter
                    button: slot.button
                    onClicked: bar.presenter.activate(slot.button.id)
                }
            }
            Component {
                id: pourButton
                HoldToPourReinforceButton {
                    objectName: "dock_" + slot.button.id
                    viewModel: bar.viewModel
                    q: slot.button.q
                    r: slot.button.r
                    autoLiftIfCommandReady: slot.button.autoLiftIfCommandReady
                    overridesTap: slot.button.overridesTap
                    isEnabled: slot.button.enabled
                    onTapped: bar.presenter.activate(slot.button.id)
                }
            }
        }
    }
}
