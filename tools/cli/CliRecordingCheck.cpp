// The verdict the recording commands share on a file that is not a playable recording.
#include "CliCommand.h"

#include "RecordingInfo.h"

#include <QFileInfo>

extern "C" {
#include <libavutil/log.h>
}

namespace cli {
QString recordingProblem(const QString &path, RecordingInfo *probed)
{
    // The verdict is the one line the user gets; libav's own diagnostics ("moov atom not
    // found" ...) would add more.
    av_log_set_level(AV_LOG_QUIET);
    if (!QFileInfo(path).isFile())
        return QStringLiteral("file does not exist: %1").arg(path);
    const RecordingInfo info = RecordingInfo::probe(path);
    if (probed)
        *probed = info;
    const QString problem = info.problem();
    return problem.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(problem, path);
}
}  // namespace cli
