#include "ViewModels/ServerMultiplayerSync.h"

#include "ViewModels/GameViewModel.h"
#include "ViewModels/SyncStatusPart.h"
