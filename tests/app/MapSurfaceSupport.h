#pragma once

// A map surface in a window on the offscreen platform, on a test clock, hearing its camera reports.

#include <QQuickWindow>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Scheduler.h"
#include "Views/Map/MapSurface.h"

namespace tessavo::map_surface_test {

// A map in a window on the offscreen platform, on a test clock.
struct Fixture {
    QQuickWindow window;
    MapSurface* map = nullptr;
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    std::vector<std::string> heard;

    Fixture() {
        window.resize(800, 600);
        map = new MapSurface(window.contentItem());
        map->setSize(QSizeF(800, 600));
        map->setScheduler(clock);
        map->setCamera(MapCamera{{47.37, 8.54}, 950, 0, 0}, false);
        QObject::connect(map, &MapSurface::regionWillChange, [this](bool a) { heard.push_back(a ? "will+" : "will"); });
        QObject::connect(map, &MapSurface::visibleRegionChanged, [this] {
            if (heard.empty() || heard.back() != "visible") heard.push_back("visible");
        });
        QObject::connect(map, &MapSurface::regionDidChange, [this](bool a) { heard.push_back(a ? "did+" : "did"); });
    }
};

} // namespace tessavo::map_surface_test
