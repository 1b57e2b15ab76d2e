#include "Backend/SupabaseGameServiceClient.h"
