#pragma once

#include "Engine/GameEngineError.h"

namespace tessavo::ai {

// Runs one engine command for a computer player; a refusal is a result, not an error of the turn.
template <typename Command>
bool attempt(Command&& command) {
    try {
        command();
        return true;
    } catch (const GameEngineError&) {
        return false;
    }
}

} // namespace tessavo::ai
