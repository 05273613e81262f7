/*
 * Turns recordings into list lines by walking them forwards or backwards and keeping the kinds the
 * filters let through. Nothing is sorted here, so the input order decides.
 */
#include "PlayListMapping.h"

bool PlayListMapping::Filters::shows(RecordingKind kind) const
{
    switch (kind) {
    case RecordingKind::Normal: return normal;
    case RecordingKind::Event: return event;
    case RecordingKind::Parking: return parking;
    }
    return false;
}

PlayListMapping::Result PlayListMapping::build(const std::vector<RecordingRecord> &recordings, bool ascending,
                                               const Filters &filters, int currentRecording)
{
    Result result;
    const int count = int(recordings.size());
    for (int n = 0; n < count; ++n) {
        const int index = ascending ? n : count - 1 - n;
        if (!filters.shows(recordings[size_t(index)].kind))
            continue;
        if (index == currentRecording)
            result.playlistPosition = int(result.playlist.size());
        result.playlist.push_back(index);
    }
    return result;
}
