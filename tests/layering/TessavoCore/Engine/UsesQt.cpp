#include "Engine/TileStore.h"

#include <QObject>
