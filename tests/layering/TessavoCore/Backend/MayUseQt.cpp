#include "Dispatch/GameActionDispatcher.h"

#include <QCoroTask>
