#pragma once

#include "Models/HexTile.h"
#include "ViewModels/ChangeSettling.h"

#include <cstddef>
#include <functional>

namespace tessavo {

// What the bottom dock reads and asks beyond the selection and walking parts.
class BottomDockSource {
public:
    virtual ~BottomDockSource() = default;

    virtual bool isPlacingHomeBase() const = 0;
    virtual std::size_t availableMoveCount() const = 0;
    virtual bool isQuickPourActive() const = 0;
    // The candidate's preview tile.
    virtual HexTile candidateHomeTilePreview() const = 0;

    virtual void cycleToNextAvailableMove() = 0;
    virtual bool confirmHomeBasePlacement() = 0;

    // Calls `changed` when any of the above may read differently, while `context` lives.
    virtual ChangeLinks followBottomDock(QObject* context, std::function<void()> changed) = 0;
};

} // namespace tessavo
