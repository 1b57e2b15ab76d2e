import QtQuick
import QtQuick.Layouts
import Tessavo

// "Caravan Trade Route": what a caravan does, and the one button that opens it.
DiplomacyDrawerFrame {
    id: drawer

    property DiplomacyDashboardPresenter presenter

    objectName: "routeDrawer"
    accent: TessavoPalette.strideEmerald

    DiplomacyDrawerHeader {
        title: "Caravan Trade Route"
        symbol: "tram.fill"
        TessavoBadgePill { text: "+1 HX/m"; tint: TessavoPalette.strideEmerald }
    }
    Text {
        objectName: "routeDrawerText"
        Layout.fillWidth: true
        text: drawer.presenter ? drawer.presenter.routeDrawerText : ""
        font: TessavoTypography.caption
        color: TessavoPalette.textSecondary
        wrapMode: Text.Wrap
    }
    TessavoButton {
        objectName: "openRouteButton"
        Layout.fillWidth: true
        text: "Open Caravan Trade Route (+1 HX/m)"
        systemImage: "tram.fill"
        variant: "primary"
        tint: TessavoPalette.strideEmerald
        foregroundOverride: TessavoPalette.onCyanFill
        minHeight: 44
        isFullWidth: true
        onClicked: drawer.presenter.openTradeRoute()
    }
}
