#pragma once

#include "PlaceCache.h"
#include "RecordingRecord.h"

#include <QString>

#include <vector>

namespace cli {
// Lists FOLDER as the viewer's reading scan does and brings the place cache in step with it.
// Returns an empty text, or the one-line reason it failed (a missing folder, an unwritable cache).
QString fillPlaceCache(const QString &folder, PlaceCache &cache, std::vector<RecordingRecord> *recordings = nullptr);
}  // namespace cli
