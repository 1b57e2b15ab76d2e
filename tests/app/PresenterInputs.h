/*
 * Connects HUD and hub presenters to one GameViewModel through a wire() overload per presenter
 * type. Each overload first hands over the object from sources(), then the addresses of the parts
 * that presenter takes. A presenter that gains an input needs a line in its overload, because
 * nothing here finds setters by itself. The pointers refer to objects reached through the view
 * model, and no ownership passes with them.
 */
#pragma once

// Hands a presenter the view model's parts it reads and the view model's presenter sources as its narrow source, as the screens
// do; none takes them all away.

#include "ViewModels/GameViewModel.h"
#include "ViewModels/PresenterSources.h"
#include "Views/HUD/BottomDockPresenter.h"
#include "Views/HUD/MainScreenPresenter.h"
#include "Views/HUD/ObjectivesPresenter.h"
#include "Views/HUD/TopHUDPresenter.h"
#include "Views/HUD/TurnReservePresenter.h"
#include "Views/Hub/InboxFeedPresenter.h"
#include "Views/Hub/RegionDashboardPresenter.h"

namespace tessavo {

// What the screens hand a presenter as its narrow source.
inline QObject* sources(GameViewModel* vm) { return vm ? &vm->presenterSources() : nullptr; }

// The null test is repeated for each part because taking a part from a null view model would
// dereference it. With null, every setter still runs, so inputs from an earlier call are replaced
// too.
inline void wire(BottomDockPresenter& presenter, GameViewModel* vm) {
    presenter.setSource(sources(vm));
    presenter.setSelection(vm ? &vm->selection() : nullptr);
    presenter.setWalking(vm ? &vm->walking() : nullptr);
}

inline void wire(MainScreenPresenter& presenter, GameViewModel* vm) {
    presenter.setSource(sources(vm));
    presenter.setSyncStatus(vm ? &vm->syncStatus() : nullptr);
    presenter.setDiplomacy(vm ? &vm->diplomacy() : nullptr);
    presenter.setSelection(vm ? &vm->selection() : nullptr);
    presenter.setPrivacy(vm ? &vm->privacy() : nullptr);
    presenter.setCamera(vm ? &vm->camera() : nullptr);
}

inline void wire(ObjectivesPresenter& presenter, GameViewModel* vm) {
    presenter.setSource(sources(vm));
    presenter.setOnboarding(vm ? &vm->onboarding() : nullptr);
}

inline void wire(TopHUDPresenter& presenter, GameViewModel* vm) {
    presenter.setSource(sources(vm));
    presenter.setWalking(vm ? &vm->walking() : nullptr);
    presenter.setCamera(vm ? &vm->camera() : nullptr);
    // The setter's name differs from the setSyncStatus used for other presenters, though the part
    // handed over is the same.
    presenter.setSyncStatusPart(vm ? &vm->syncStatus() : nullptr);
    presenter.setInbox(vm ? &vm->inbox() : nullptr);
}

// The narrow source is the only input handed to this presenter.
inline void wire(TurnReservePresenter& presenter, GameViewModel* vm) { presenter.setSource(sources(vm)); }

inline void wire(InboxFeedPresenter& presenter, GameViewModel* vm) {
    presenter.setSource(sources(vm));
    presenter.setInbox(vm ? &vm->inbox() : nullptr);
    presenter.setCamera(vm ? &vm->camera() : nullptr);
}

inline void wire(RegionDashboardPresenter& presenter, GameViewModel* vm) {
    presenter.setSource(sources(vm));
    presenter.setInbox(vm ? &vm->inbox() : nullptr);
    presenter.setSyncStatus(vm ? &vm->syncStatus() : nullptr);
    presenter.setPrivacy(vm ? &vm->privacy() : nullptr);
    presenter.setCamera(vm ? &vm->camera() : nullptr);
}

} // namespace tessavo
