#pragma once

#include "ViewModels/GameViewModel.h"
#include "ViewModels/PresenterSources.h"

namespace tessavo::testing {

// Hands a presenter what its screen hands it from the view model: the parts it takes and the view model as
// its narrow queries and commands. None takes them all back.
template <class Presenter>
void handInputs(Presenter& presenter, GameViewModel* vm) {
    if constexpr (requires { presenter.setSelection(nullptr); })
        presenter.setSelection(vm ? &vm->selection() : nullptr);
    if constexpr (requires { presenter.setDiplomacy(nullptr); })
        presenter.setDiplomacy(vm ? &vm->diplomacy() : nullptr);
    if constexpr (requires { presenter.setPrivacy(nullptr); }) presenter.setPrivacy(vm ? &vm->privacy() : nullptr);
    if constexpr (requires { presenter.setCamera(nullptr); }) presenter.setCamera(vm ? &vm->camera() : nullptr);
    if constexpr (requires { presenter.setOnboarding(nullptr); })
        presenter.setOnboarding(vm ? &vm->onboarding() : nullptr);
    QObject* sources = vm ? &vm->presenterSources() : nullptr;
    if constexpr (requires { presenter.setReads(sources); }) presenter.setReads(sources);
    if constexpr (requires { presenter.setWorld(sources); }) presenter.setWorld(sources);
    if constexpr (requires { presenter.setCommands(sources); }) presenter.setCommands(sources);
}

} // namespace tessavo::testing
