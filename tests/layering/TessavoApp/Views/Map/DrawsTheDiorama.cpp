#include "Views/Diorama/DioramaBoardDecorations.h"
