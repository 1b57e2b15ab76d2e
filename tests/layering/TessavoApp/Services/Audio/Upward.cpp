#include "Platform/Upward.h"
#include "Services/Theme.h"
#include "ViewModels/GameViewModel.h"
