#include "ViewModels/InspectorReads.h"
#include "ViewModels/PresenterSources.h"
