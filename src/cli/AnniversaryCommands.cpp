#include "cli/Roruv.h"

int RunAnniversary(TRoruvContext&) { throw TUsageError("anniversary: not available yet"); }
