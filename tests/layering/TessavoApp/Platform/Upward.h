#pragma once

#include "Platform/Own.h"
#include "Services/Privacy/Sample.h"
#include "Services/Theme.h"
