#include "ViewModels/GameViewModel.h"
#include "ViewModels/TopHUDSource.h"
