import QtQuick
import QtTest
import Tessavo

// The shared components in both appearances; the gallery is also saved as screenshots for a person to check.
TestCase {
    id: testCase
    name: "DesignSystem"
    when: windowShown
    visible: true
    width: 640
    height: 520

    Component {
        id: galleryComponent

        Rectangle {
            width: 640
            height: 520
            color: TessavoPalette.canvasBackground

            Column {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 18

                Text {
                    text: "Tessavo ⬡ design system"
                    font: TessavoTypography.title
                    color: TessavoPalette.textPrimary
                }
                Row {
                    spacing: 10
                    TessavoButton { objectName: "primaryButton"; text: "Claim Tile"; variant: "primary" }
                    TessavoButton { objectName: "secondaryButton"; text: "Rename"; variant: "secondary"; systemImage: "pencil" }
                    TessavoButton { objectName: "destructiveButton"; text: "Demolish"; variant: "destructive"; systemImage: "trash" }
                    TessavoButton { objectName: "ghostButton"; text: "Cancel"; variant: "ghost" }
                }
                Row {
                    spacing: 10
                    TessavoButton {
                        objectName: "tintedButton"; text: "Declare War"; variant: "primary"
                        tint: TessavoPalette.hostileCrimson; cornerRadius: 8; minHeight: 34
                    }
                    TessavoButton { objectName: "disabledButton"; text: "Build"; variant: "secondary"; enabled: false }
                    TessavoButton {
                        objectName: "overrideButton"; text: "Gold"; variant: "ghost"
                        foregroundOverride: TessavoPalette.sovereignGold
                    }
                }
                TessavoButton {
                    objectName: "fullWidthButton"; text: "Start Stride"; variant: "primary"
                    systemImage: "figure.walk"; width: 400
                }
                Row {
                    spacing: 8
                    TessavoBadgePill { objectName: "filledPill"; text: "HOME"; systemImage: "house.fill"; tint: TessavoPalette.electricCyan; isFilled: true }
                    TessavoBadgePill { objectName: "outlinedPill"; text: "+2 HX"; systemImage: "sparkles"; tint: TessavoPalette.sovereignGold }
                    TessavoBadgePill { objectName: "emojiPill"; text: "Raiders"; emoji: "🏴☠️"; tint: TessavoPalette.hostileCrimson }
                    TessavoBadgePill { text: "Pact"; emoji: "🕊️"; tint: TessavoPalette.diplomaticTeal }
                }
                Row {
                    spacing: 8
                    TessavoStatChip { objectName: "titledChip"; title: "HX"; value: "12/20"; systemImage: "hexagon.fill"; tint: TessavoPalette.electricCyan }
                    TessavoStatChip { value: "3"; emoji: "🪵"; tint: TessavoPalette.strideEmerald }
                    TessavoStatChip { value: "5"; emoji: "💧"; tint: TessavoPalette.electricCyanText }
                    TessavoStatChip { value: "1"; emoji: "🪨"; tint: TessavoPalette.textSecondary }
                }
                Row {
                    spacing: 16
                    TessavoGlassCard {
                        objectName: "glassCard"
                        isElevated: true
                        Column {
                            spacing: 4
                            Text { text: "Forests & Jungles"; font: TessavoTypography.bodyBold; color: TessavoPalette.textPrimary }
                            Text { text: "Hex(3, -2) · 🪵3 💧1"; font: TessavoTypography.caption; color: TessavoPalette.textSecondary }
                            Text { text: "12/20"; font: TessavoTypography.heroMetric; color: TessavoPalette.electricCyanText }
                        }
                    }
                    TessavoGlassCard {
                        Row {
                            spacing: 10
                            Icon { objectName: "treeIcon"; symbol: "tree.fill"; size: 24; color: TessavoPalette.strideEmerald }
                            Icon { symbol: "water.waves"; size: 24; color: TessavoPalette.electricCyan }
                            Icon { symbol: "mountain.2.fill"; size: 24; color: TessavoPalette.textSecondary }
                            Icon { symbol: "flame.fill"; size: 24; color: TessavoPalette.hostileCrimson }
                            Icon { symbol: "shield.lefthalf.filled"; size: 24; color: TessavoPalette.settlerIndigo }
                            Icon { symbol: "crown.fill"; size: 24; color: TessavoPalette.sovereignGold }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: iconComponent
        Icon {}
    }

    // Items keep 8 bits per channel; the tokens are finer.
    function sameColor(actual, expected, message) {
        const a = Qt.color(actual), e = Qt.color(expected)
        const close = Math.abs(a.r - e.r) < 0.004 && Math.abs(a.g - e.g) < 0.004 && Math.abs(a.b - e.b) < 0.004
                && Math.abs(a.a - e.a) < 0.004
        verify(close, (message || "") + " " + a + "/" + a.a + " != " + e + "/" + e.a)
    }

    function init() {
        TessavoAppearance.themeMode = "Light"
    }

    function cleanupTestCase() {
        TessavoAppearance.themeMode = "System"
    }

    function test_interactiveItemsCarryTheirTitle() {
        const gallery = createTemporaryObject(galleryComponent, testCase)
        for (const name of ["primaryButton", "secondaryButton", "destructiveButton", "ghostButton",
                            "tintedButton", "disabledButton", "fullWidthButton"]) {
            const button = findChild(gallery, name)
            verify(button !== null, name)
            compare(button.Accessible.name, button.text, name)
            compare(button.Accessible.role, Accessible.Button, name)
        }
    }

    function test_buttonColoursFollowVariantStateAndAppearance() {
        const gallery = createTemporaryObject(galleryComponent, testCase)
        const primary = findChild(gallery, "primaryButton")
        sameColor(primary.background.color, TessavoPalette.electricCyan)
        sameColor(findChild(primary, "label").color, TessavoPalette.onCyanFill)
        compare(primary.background.radius, 999)

        const tinted = findChild(gallery, "tintedButton")
        sameColor(tinted.background.color, TessavoPalette.hostileCrimson)
        sameColor(findChild(tinted, "label").color, TessavoPalette.onDarkAccentFill)
        compare(tinted.background.radius, 8)
        verify(tinted.height >= 34)

        const disabled = findChild(gallery, "disabledButton")
        sameColor(disabled.background.color, TessavoPalette.subtleFill)
        sameColor(disabled.background.border.color, TessavoPalette.subtleBorder)
        sameColor(findChild(disabled, "label").color, TessavoPalette.textMuted)
        sameColor(findChild(findChild(gallery, "overrideButton"), "label").color, TessavoPalette.sovereignGold)

        const lightCyan = Qt.color(String(TessavoPalette.electricCyan))  // a copy, not a reference
        TessavoAppearance.themeMode = "Dark"
        verify(TessavoPalette.dark)
        verify(!Qt.colorEqual(TessavoPalette.electricCyan, lightCyan))
        sameColor(primary.background.color, TessavoPalette.electricCyan)
        TessavoAppearance.themeMode = "System"   // the desktop here is light
        verify(!TessavoPalette.dark)
        sameColor(primary.background.color, lightCyan)
    }

    function test_pressScalesOnASpring() {
        const gallery = createTemporaryObject(galleryComponent, testCase)
        const button = findChild(gallery, "ghostButton")
        const pressedBackground = TessavoPalette.buttonColors("ghost", undefined, undefined, true, true, false).background
        mousePress(button, button.width / 2, button.height / 2)
        verify(button.pressed)
        sameColor(button.background.color, pressedBackground)
        tryVerify(() => Math.abs(button.scale - 0.96) < 0.002, 1000)
        mouseRelease(button, button.width / 2, button.height / 2)
        tryVerify(() => Math.abs(button.scale - 1) < 0.002, 1000)
    }

    function test_clickingAButtonRunsItsAction() {
        const gallery = createTemporaryObject(galleryComponent, testCase)
        const button = findChild(gallery, "primaryButton")
        const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'clicked' }", testCase)
        spy.target = button
        mouseClick(button)
        compare(spy.count, 1)
        const disabled = findChild(gallery, "disabledButton")
        spy.target = disabled
        spy.clear()
        mouseClick(disabled)
        compare(spy.count, 0)
    }

    function test_pillsAndChipsDrawInTheirTint() {
        const gallery = createTemporaryObject(galleryComponent, testCase)
        const filled = findChild(gallery, "filledPill")
        sameColor(filled.color, TessavoPalette.electricCyan)
        sameColor(findChild(filled, "pillText").color, TessavoPalette.onCyanFill)
        const outlined = findChild(gallery, "outlinedPill")
        sameColor(findChild(outlined, "pillText").color, TessavoPalette.sovereignGold)
        fuzzyCompare(outlined.color.a, TessavoPalette.sovereignGold.a * 0.15, 0.01)
        compare(outlined.radius, outlined.height / 2)
        const chip = findChild(gallery, "titledChip")
        sameColor(findChild(chip, "chipTitle").color, TessavoPalette.textSecondary)
        sameColor(findChild(chip, "chipValue").color, TessavoPalette.electricCyan)
        compare(chip.Accessible.name, "HX 12/20")
    }

    function test_glassCardPadsItsContent() {
        const gallery = createTemporaryObject(galleryComponent, testCase)
        const card = findChild(gallery, "glassCard")
        verify(card.width > 24 && card.height > 24)
        sameColor(findChild(card, "glassSurface").color, TessavoPalette.obsidianElevated)
    }

    function test_iconsDrawFromTheIconFont() {
        const icon = createTemporaryObject(iconComponent, testCase, { symbol: "tree.fill", size: 20 })
        const glyph = findChild(icon, "glyph")
        compare(glyph.text, TessavoSymbols.glyph("tree.fill"))
        compare(glyph.text.length, 1)
        compare(glyph.font.family, "Material Icons")
        compare(icon.width, 20)
        icon.symbol = "no.such.symbol"
        compare(glyph.text, "")
        verify(TessavoSymbols.contains("sun.max.fill"))
    }

    function test_galleryScreenshots() {
        if (screenshotDirectory === "")
            skip("no screenshot folder given")
        for (const mode of ["Light", "Dark"]) {
            TessavoAppearance.themeMode = mode
            const gallery = createTemporaryObject(galleryComponent, testCase)
            waitForRendering(gallery)
            grabImage(gallery).save(screenshotDirectory + "/components-" + mode.toLowerCase() + ".png")
        }
    }
}
