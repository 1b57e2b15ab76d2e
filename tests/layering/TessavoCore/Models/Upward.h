#pragma once

#include "Foundation/Date.h"
#include "Models/HexTile.h"
#include "Engine/GameWorldEngine.h"
