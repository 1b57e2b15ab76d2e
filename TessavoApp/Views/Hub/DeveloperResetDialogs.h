#pragma once

#include <functional>
#include <optional>

namespace tessavo {

class DeveloperResetCommands;

enum class DeveloperReset { clearPlayerData, resetServer };

// The confirmations of the two destructive developer tools, as the World hub and the settings sheet hold them:
// which one is open, and the command the player confirms.
class DeveloperResetDialogs {
public:
    bool isShowing(DeveloperReset reset) const { return open_ == reset; }
    void ask(DeveloperReset reset) { open_ = reset; }
    void cancel() { open_.reset(); }
    // When that dialog is open: closes it and runs its command once (the view model refuses, with its banner,
    // where developer tools may not change this backend). Answers whether it ran; the sheet then closes.
    bool confirm(DeveloperReset reset, DeveloperResetCommands& commands);
    // The same, running the command through `run`.
    bool confirm(DeveloperReset reset, const std::function<void(DeveloperReset)>& run);

private:
    std::optional<DeveloperReset> open_;
};

} // namespace tessavo
