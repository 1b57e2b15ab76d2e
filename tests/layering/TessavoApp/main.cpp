#include "Platform/Upward.h"
#include "Views/Map/Host.h"
