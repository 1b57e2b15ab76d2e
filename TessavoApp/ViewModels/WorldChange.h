#pragma once

// The engine reports what each command, turn or restore changed; the view model follows that report.
#include "Engine/WorldChange.h"
