#pragma once

#include "Foundation/LocationCoordinate.h"
#include "Models/HexCoordinate.h"
#include "Models/HexGridScalePreset.h"
#include "Models/Onboarding/SafeOriginOption.h"

#include <optional>
#include <vector>

namespace tessavo {

// Places offered for the home base around a candidate hex: three fixed offsets and, last, the hex itself.
// Pure functions; only the anchored projection reads the grid scale in force.
struct SafeOriginPicker {
    SafeOriginPicker() = delete;

    // Neighbourhood offset, park, plaza, exact location, in that order.
    static std::vector<SafeOriginOption> generateOptions(const HexCoordinate& around,
                                                         const std::optional<LocationCoordinate2D>& anchorCoordinate,
                                                         HexGridScalePreset scalePreset);
    // Without an anchor: hex distance times the centre spacing of the preset. With one: the geodesic distance
    // between the two projected centres (the preset is then not used).
    static double calculateOffsetDistance(const HexCoordinate& from, const HexCoordinate& to,
                                          const std::optional<LocationCoordinate2D>& anchorCoordinate,
                                          HexGridScalePreset scalePreset);
    static SafeOriginOption defaultSafeOrigin(const HexCoordinate& around,
                                              const std::optional<LocationCoordinate2D>& anchorCoordinate,
                                              HexGridScalePreset scalePreset);
    static bool isCoordinatePrivacySafe(const HexCoordinate& chosen, const HexCoordinate& actualGPSHex) {
        return chosen.distance(actualGPSHex) > 0;
    }
};

} // namespace tessavo
