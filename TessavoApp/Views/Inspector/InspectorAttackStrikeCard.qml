import QtQuick
import Tessavo

// A full-stack strike on the rival tile from the active source: the odds, what survives a win, and the attack
// (at war) or the declaration of war (neutral).
Column {
    id: section
    property var drawer
    property var model: ({})

    spacing: 7
    Accessible.role: Accessible.Grouping
    Accessible.name: model.title

    Text {
        objectName: "strikeTitle"
        width: parent.width
        text: section.model.title
        font: TessavoTypography.captionBold
        color: TessavoPalette.textPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        objectName: "strikeOdds"
        width: parent.width
        text: section.model.oddsLine
        font: TessavoTypography.microBadge
        color: section.drawer.tint(section.model.oddsColor)
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Text {
        objectName: "strikeSource"
        width: parent.width
        text: section.model.sourceLine
        font: TessavoTypography.microBadge
        color: TessavoPalette.textMuted
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    TessavoButton {
        objectName: "strikeButton"
        visible: section.model.action !== "none"
        width: parent.width
        text: section.model.buttonTitle
        systemImage: section.model.buttonSymbol
        variant: "primary"
        tint: section.model.action === "attack" ? TessavoPalette.hostileCrimson : TessavoPalette.sovereignGold
        foregroundOverride: section.model.action === "attack" ? "white" : TessavoPalette.onCyanFill
        minHeight: 34
        isFullWidth: true
        onClicked: section.drawer.presenter.strike()
    }
}
