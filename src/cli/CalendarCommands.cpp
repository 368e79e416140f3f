#include "cli/Roruv.h"

int RunLunarIcs(TRoruvContext&) { throw TUsageError("lunar-ics: not available yet"); }
int RunAnniversaryIcs(TRoruvContext&) { throw TUsageError("anniversary-ics: not available yet"); }
