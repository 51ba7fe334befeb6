// The print tables of the repair room as data sets of the report engine: the order (header,
// labour lines, parts lines) and the approval form.
#pragma once

namespace repair {
// Registers the sets with the data session; calling it again changes nothing. Filling the
// print tables (wxprintops.h) registers them, so a print works whichever window filled them.
void registerPrintDataSets();
} // namespace repair
