#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace tessavo {

class GameViewModel;

// Refreshes a presenter once per burst of the view model's signals: at once outside a command, and once
// when the command settles for all the signals raised while it ran.
class PresenterRefresh : public QObject {
    Q_OBJECT

public:
    explicit PresenterRefresh(std::function<void()> refresh, QObject* parent = nullptr);

    // Follows the settling of this view model (none: every request refreshes at once).
    void setViewModel(GameViewModel* viewModel);
    void request();

private:
    std::function<void()> refresh_;
    QPointer<GameViewModel> viewModel_;
    bool pending_ = false;
};

} // namespace tessavo
