#include "Engine/GameWorldEngine.h"
#include "ViewModels/GameViewModel.h"
#include "Views/HUD/HUDRules.h"
