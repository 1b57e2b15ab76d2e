#pragma once

#include "Foundation/LocationCoordinate.h"
#include "Models/HexCoordinate.h"

#include <QMetaObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;

namespace tessavo {

// What the first-run screens need beyond the onboarding part: where the home base would go, whether it stands,
// the error of a refused launch, and the plain placement when no origin was chosen.
class FirstRunWorld {
public:
    virtual ~FirstRunWorld() = default;

    // Runs `changed` (in `context`) whenever an answer may differ: the world or the error banner.
    virtual std::vector<QMetaObject::Connection> observeFirstRunWorld(QObject* context,
                                                                      std::function<void()> changed) = 0;
    virtual HexCoordinate placementCandidate() const = 0;
    virtual LocationCoordinate2D placementAnchor() const = 0;
    virtual bool isPlacingBase() const = 0;
    virtual bool hasPlacedHomeBase() const = 0;
    virtual std::optional<std::string> launchError() const = 0;
    // Places the home base on the candidate hex; a refusal shows its error and keeps placing on.
    virtual void placeBaseOnCandidate() = 0;
};

} // namespace tessavo
