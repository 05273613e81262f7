#include "RecordingListFill.h"

bool RecordingListFill::Filter::shows(RecordingKind kind) const
{
    switch (kind) {
    case RecordingKind::Normal: return normal;
    case RecordingKind::Event: return event;
    case RecordingKind::Parking: return parking;
    }
    return false;
}

QString RecordingListFill::lineText(const RecordingRecord &record, const Units &units)
{
    const QString kindDigit = QString::number(static_cast<int>(record.kind));
    const QString &name = record.baseName;
    int year = -1;
    int time = -1;
    if (name.size() == 16 && name.startsWith(QLatin1Char('H'))) {
        year = 1;
        time = 8;
    } else if (name.size() == 16) {
        year = 0;
        time = 7;
    } else if (name.size() == 18) {
        year = 2;
        time = 9;
    }
    // A name of another length has no known date fields and is shown whole. It still gets
    // the kind digit: the list box takes the first character as its icon selector and
    // would otherwise swallow the name's first letter.
    if (year < 0)
        return kindDigit + name;

    auto two = [&name](int at) { return name.mid(at, 2); };
    return kindDigit + two(year) + QLatin1Char('.') + two(year + 2) + QLatin1Char('.') + two(year + 4)
           + QStringLiteral(" - ") + two(time) + units.hour + two(time + 2) + units.minute + two(time + 4)
           + units.second;
}

RecordingListFill::PlayList RecordingListFill::playList(const std::vector<RecordingRecord> &recordings, bool ascending,
                                                        const Filter &filter, int currentRecording)
{
    PlayList result;
    const int count = static_cast<int>(recordings.size());
    for (int step = 0; step < count; ++step) {
        const int index = ascending ? step : count - 1 - step;
        if (!filter.shows(recordings[static_cast<size_t>(index)].kind))
            continue;
        if (index == currentRecording)
            result.playlistPosition = static_cast<int>(result.playlist.size());
        result.playlist.push_back(index);
    }
    return result;
}

RecordingListFill::Result RecordingListFill::build(const std::vector<RecordingRecord> &recordings, bool ascending,
                                                   const Filter &filter, int currentRecording, const Units &units)
{
    Result result;
    static_cast<PlayList &>(result) = playList(recordings, ascending, filter, currentRecording);
    result.longList = static_cast<int>(recordings.size()) >= kLongListThreshold;
    result.lines.reserve(result.playlist.size());
    for (int index : result.playlist)
        result.lines.push_back(lineText(recordings[static_cast<size_t>(index)], units));
    return result;
}
