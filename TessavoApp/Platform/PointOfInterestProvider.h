#pragma once

#include "Foundation/LocationCoordinate.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessavo {

// The kinds of place the map geography looks for.
enum class PointOfInterestCategory { beach, marina, park, nationalPark, campground };

// One place a points-of-interest search found.
struct PointOfInterestItem {
    std::optional<LocationCoordinate2D> location;
    // None for a place of any other kind.
    std::optional<PointOfInterestCategory> category;
    std::string name;

    bool operator==(const PointOfInterestItem&) const = default;
};

struct PointOfInterestSearch {
    LocationCoordinate2D center;
    double radiusMeters = 0;
    std::vector<PointOfInterestCategory> categories;

    bool operator==(const PointOfInterestSearch&) const = default;
};

// A map service's search for points of interest around a place. The completion runs on the main thread (it
// may run before `search` returns) with the places in the service's order, or with none when the search failed.
class PointOfInterestProvider {
public:
    using Completion = std::function<void(std::optional<std::vector<PointOfInterestItem>>)>;
    virtual ~PointOfInterestProvider() = default;
    virtual void search(const PointOfInterestSearch& request, Completion completion) = 0;
};

// The desktop has no map service to ask: every search finds nothing, so tiles take their fallback biomes.
class NoPointsOfInterestProvider final : public PointOfInterestProvider {
public:
    void search(const PointOfInterestSearch& request, Completion completion) override {
        completion(std::vector<PointOfInterestItem>{});
    }
};

// Test double: records every search and answers when the test says so.
class ScriptedPointOfInterestProvider final : public PointOfInterestProvider {
public:
    void search(const PointOfInterestSearch& request, Completion completion) override {
        requests.push_back(request);
        pending.push_back(std::move(completion));
    }
    // Answers the oldest unanswered search; none means the search failed.
    void answerNext(std::optional<std::vector<PointOfInterestItem>> items) {
        auto completion = std::move(pending.front());
        pending.erase(pending.begin());
        completion(std::move(items));
    }

    std::vector<PointOfInterestSearch> requests;
    std::vector<Completion> pending;
};

} // namespace tessavo
