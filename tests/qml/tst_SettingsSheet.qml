import QtQuick
import QtTest
import Tessavo

TestCase {
    id: testCase
    name: "SettingsSheet"
    when: windowShown
    visible: true
    width: 600
    height: 1000

    // The sheet as the main screen presents it: in its frame, built anew while its flag is up.
    Component {
        id: hostComponent
        Rectangle {
            id: host
            width: 600
            height: 1000
            color: TessavoPalette.canvasBackground
            readonly property GameViewModel viewModel: GameViewModel {}
            property alias loader: content
            GameSheet {
                id: frame
                objectName: "settingsSheet"
                closeTitle: "Done"
                presented: host.viewModel.isShowingSettingsSheet
                onDismissed: {
                    if (content.item) content.item.done()
                    else host.viewModel.isShowingSettingsSheet = false
                }
                Loader {
                    id: content
                    anchors.fill: parent
                    active: frame.presented
                    sourceComponent: GameMenuSettingsSheet { viewModel: host.viewModel }
                }
            }
        }
    }

    function initTestCase() { testControl.setMotionEnabled(false) }
    function cleanupTestCase() { testControl.setMotionEnabled(true) }
    // The services and the theme are shared by every test: back to their defaults.
    function cleanup() {
        testControl.setSavedWorldInPlay(false)
        AudioService.isMuted = false
        AudioService.masterVolume = 1
        AudioService.sfxVolume = 1
        TactileFeedbackService.hapticsEnabled = true
        TessavoAppearance.themeMode = "System"
    }

    function openSettings() {
        testControl.setSavedWorldInPlay(true)
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host !== null)
        host.viewModel.isShowingDisplayNamePrompt = false
        host.viewModel.themeMode = "System"
        host.viewModel.isShowingSettingsSheet = true
        waitForRendering(host)
        return host
    }

    function find(host, name) {
        const item = findChild(host, name)
        verify(item !== null, name)
        return item
    }

    // Scrolls the sheet so that the item is in view.
    function reveal(host, item) {
        const scroll = find(host, "settingsScroll")
        const column = find(host, "settingsColumn")
        const y = item.mapToItem(column, 0, 0).y
        scroll.contentY = Math.max(0, Math.min(y - 40, scroll.contentHeight - scroll.height))
        waitForRendering(host)
        return item
    }

    // Lists are rebuilt with every change: let them settle before finding the item.
    function click(host, name) {
        waitForRendering(host)
        const item = reveal(host, find(host, name))
        mouseClick(item)
        return item
    }

    function save(host, name) {
        waitForRendering(host)
        if (screenshotDirectory.length === 0) return
        grabImage(host).save(screenshotDirectory + "/" + name + ".png")
    }

    function cardAt(host, index) { return find(host, "settingsCardSlot" + index).item }
    function slotHolds(host, index, name) {
        const slot = findChild(host, "settingsCardSlot" + index)
        return slot !== null && slot.item !== null && slot.item.objectName === name
    }
    function chipValue(chip) { return findChild(chip, "chipValue").text }

    function test_cardOrderFooterCopyAndTheDeveloperUnlock() {
        const host = openSettings()
        const vm = host.viewModel
        compare(find(host, "settingsTitle").text, "Settings")
        compare(cardAt(host, 0).objectName, "mapAndDisplayCard")
        compare(cardAt(host, 1).objectName, "audioAndFeelCard")
        compare(cardAt(host, 2).objectName, "playerAndFactionCard")
        compare(findChild(cardAt(host, 0), "cardTitle").text, "Map & Display")
        compare(find(host, "taglineText").text, "Tessavo • 3D Diorama & Live Stride")
        save(host, "settings-top")

        testControl.setClipboardText("something else")
        const haptics = testControl.genericHaptics(vm)
        click(host, "copyVersionButton")
        compare(testControl.clipboardText(), "v0.4.0 (Beta build 177 • 2026-12-04 08:30)")
        compare(vm.statusBanner, "Copied version info to clipboard")
        compare(testControl.genericHaptics(vm), haptics + 1)
        verify(vm.isShowingSettingsSheet)

        const tagline = reveal(host, find(host, "taglineText"))
        for (let i = 0; i < 6; ++i) mouseClick(tagline)
        verify(!vm.isDeveloperModeUnlocked)
        mouseClick(tagline)
        verify(vm.isDeveloperModeUnlocked)
        compare(vm.statusBanner, "🛠 Developer mode unlocked")
        tryVerify(() => slotHolds(host, 0, "developerToolsCard"), 2000)
        compare(cardAt(host, 1).objectName, "mapAndDisplayCard")
        const subtitle = findChild(find(host, "devToolfastForward"), "devToolSubtitle")
        compare(subtitle.text, "Collects income (+" + vm.turnIncome + " HX) and advances tick clock")
        find(host, "settingsScroll").contentY = 0
        save(host, "settings-developer")

        // "Done": closed; opened again, developer mode is still on and both dialogs are closed.
        mouseClick(find(host, "settingsSheetCloseButton"))
        verify(!vm.isShowingSettingsSheet)
        vm.isShowingSettingsSheet = true
        tryVerify(() => findChild(host, "developerToolsCard") !== null, 2000)
        verify(!find(host, "clearPlayerConfirmation").visible)
    }

    function test_developerToolsAndTheirConfirmations() {
        const host = openSettings()
        const vm = host.viewModel
        vm.unlockDeveloperMode()
        tryVerify(() => findChild(host, "developerToolsCard") !== null, 2000)

        const reserve = vm.localPlayer.hxBalance
        click(host, "devToolgrantReserve")
        compare(vm.statusBanner, "Dev · +10 Reserve HX")
        compare(vm.localPlayer.hxBalance, reserve + 10)
        verify(vm.isShowingSettingsSheet)

        click(host, "devToolclearPlayerData")
        const clear = find(host, "clearPlayerConfirmation")
        verify(clear.visible)
        compare(find(host, "clearPlayerConfirmationTitle").text, "Clear Player Data?")
        save(host, "settings-clear-dialog")
        mouseClick(find(host, "clearPlayerConfirmationCancelButton"))
        verify(!clear.visible)
        verify(vm.isShowingSettingsSheet)
        compare(vm.localPlayer.hxBalance, reserve + 10)

        click(host, "devToolresetServer")
        verify(find(host, "resetServerConfirmation").visible)
        compare(find(host, "resetServerConfirmationConfirmButton").text, "Reset Server (All Players)")
        mouseClick(find(host, "resetServerConfirmationConfirmButton"))
        verify(!vm.isShowingSettingsSheet)
        compare(vm.statusBanner, "Resetting global server world...")
    }

    function test_themePickerResourceIconsAndPitch() {
        const host = openSettings()
        const vm = host.viewModel
        compare(find(host, "themeBadge").text, "System (Auto)")
        compare(find(host, "themeIcon").symbol, "circle.lefthalf.filled")
        const haptics = testControl.genericHaptics(vm)

        click(host, "themeSegmentDark")
        compare(vm.themeMode, "Dark")
        verify(TessavoPalette.dark)
        compare(find(host, "themeBadge").text, "Tactile (Dark)")
        compare(find(host, "themeIcon").symbol, "moon.fill")
        compare(find(host, "themeDescription").text, "Deep contrast night styling with glowing cyan/crimson diorama bevels.")
        compare(testControl.genericHaptics(vm), haptics + 1)
        click(host, "themeSegmentDark")
        compare(testControl.genericHaptics(vm), haptics + 1)
        find(host, "settingsScroll").contentY = 0
        save(host, "settings-dark")
        click(host, "themeSegmentSystem")
        verify(!TessavoPalette.dark)

        const icons = click(host, "resourceIconsSwitch")
        verify(!vm.showsResourceIconsOnMap)
        verify(!icons.checked)
        compare(testControl.genericHaptics(vm), haptics + 3)

        // The slider writes whole degrees through the pitch command, without a haptic.
        const slider = reveal(host, find(host, "pitchSlider"))
        mouseClick(slider, slider.leftPadding + slider.availableWidth * 0.1, slider.height / 2)
        verify(vm.camera.preferredCameraPitch >= 5 && vm.camera.preferredCameraPitch <= 9, vm.camera.preferredCameraPitch)
        compare(vm.camera.preferredCameraPitch, Math.round(vm.camera.preferredCameraPitch))
        compare(chipValue(find(host, "pitchReadout")), vm.camera.preferredCameraPitch + "°")
        compare(testControl.genericHaptics(vm), haptics + 3)

        click(host, "tiltedPresetButton")
        compare(vm.camera.preferredCameraPitch, 32)
        compare(chipValue(find(host, "pitchReadout")), "32°")
        compare(find(host, "tiltedPresetButton").variant, "secondary")
        compare(find(host, "flatPresetButton").variant, "ghost")
        click(host, "flatPresetButton")
        compare(vm.camera.preferredCameraPitch, 0)
        compare(find(host, "flatPresetButton").variant, "secondary")
        compare(testControl.genericHaptics(vm), haptics + 5)
    }

    function test_audioAndFeel() {
        const host = openSettings()
        const vm = host.viewModel
        const mute = click(host, "muteSwitch")
        verify(AudioService.isMuted)
        verify(mute.checked)
        compare(findChild(mute, "switchSymbol").symbol, "speaker.slash.fill")
        verify(!find(host, "masterVolumeSlider").enabled)
        verify(!find(host, "sfxVolumeSlider").enabled)
        compare(chipValue(find(host, "masterVolumePercent")), "100%")
        verify(!find(host, "testChimeButton").enabled)
        save(host, "settings-audio-muted")
        mouseClick(mute)
        verify(!AudioService.isMuted)

        // A click on the track lands on a twentieth.
        const slider = reveal(host, find(host, "sfxVolumeSlider"))
        mouseClick(slider, slider.leftPadding + slider.availableWidth * 0.34, slider.height / 2)
        const k = Math.round(AudioService.sfxVolume * 20)
        compare(AudioService.sfxVolume, k / 20)
        compare(chipValue(find(host, "sfxVolumePercent")), (k * 5) + "%")
        AudioService.sfxVolume = 0.05
        verify(!find(host, "testChimeButton").enabled)
        AudioService.sfxVolume = 0.1
        verify(find(host, "testChimeButton").enabled)

        const haptics = testControl.genericHaptics(vm)
        click(host, "testChimeButton")
        compare(testControl.genericHaptics(vm), haptics + 1)
        const switchItem = click(host, "hapticsSwitch")
        verify(!TactileFeedbackService.hapticsEnabled)
        verify(!switchItem.checked)
        compare(testControl.genericHaptics(vm), haptics + 1)
        mouseClick(switchItem)
        verify(TactileFeedbackService.hapticsEnabled)
        compare(testControl.genericHaptics(vm), haptics + 2)
    }

    function test_playerAndFactionCard() {
        const host = openSettings()
        const vm = host.viewModel
        vm.setCustomFactionColor("#00E5FF")
        compare(find(host, "playerName").text, vm.effectivePlayerDisplayName)
        compare(find(host, "colorLine").text, "Region: #00E5FF • Avatar: #00E5FF")
        verify(find(host, "regionSwatchcyan").selected)
        verify(find(host, "avatarSwatchavatar-cyan").selected)
        compare(find(host, "regionSwatchcyan").Accessible.name, "Electric Cyan")
        const match = find(host, "matchRegionButton")
        verify(!match.isEnabled)

        click(host, "avatarSwatchavatar-gold")
        compare(find(host, "colorLine").text, "Region: #00E5FF • Avatar: #F59E0B")
        verify(find(host, "avatarSwatchavatar-gold").selected)
        verify(match.isEnabled)
        compare(String(match.color), String(TessavoPalette.electricCyanText))
        reveal(host, find(host, "summaryRows"))
        save(host, "settings-player")
        mouseClick(match)
        verify(!match.isEnabled)
        verify(find(host, "avatarSwatchavatar-cyan").selected)

        compare(findChild(find(host, "summaryRow3"), "summaryLabel").text, "Resources")
        verify(/^🪵 \d+  🪨 \d+  💧 \d+$/.test(findChild(find(host, "summaryRow3"), "summaryValue").text))
        compare(findChild(find(host, "summaryRow1"), "summaryValue").text, "⬡ " + vm.localPlayer.hxBalance + " HX")

        const privacy = find(host, "privacySafeSwitch")
        const wasSafe = privacy.checked
        click(host, "privacySafeSwitch")
        compare(privacy.checked, vm.localPlayer.isPrivacySafeHomeBase)

        // The privacy button closes the settings and opens the privacy sheet.
        const haptics = testControl.genericHaptics(vm)
        click(host, "privacySettingsButton")
        verify(!vm.isShowingSettingsSheet)
        verify(vm.privacy.isShowingSettingsSheet)
        compare(testControl.genericHaptics(vm), haptics + 1)

        // Rename closes the settings and raises the name prompt.
        vm.privacy.isShowingSettingsSheet = false
        vm.isShowingSettingsSheet = true
        tryVerify(() => findChild(host, "renameButton") !== null, 2000)
        click(host, "renameButton")
        verify(!vm.isShowingSettingsSheet)
        verify(vm.isShowingDisplayNamePrompt)
    }
}
