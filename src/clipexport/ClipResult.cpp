/*
 * Tells a full disk by comparing libav's negative code with AVERROR(ENOSPC); other codes become
 * CannotWrite.
 */
#include "ClipResult.h"

#include "LibavHandles.h"

#include <cerrno>

ClipResult ClipResult::writeFailed(int code, const QString &path)
{
    return failed(code == AVERROR(ENOSPC) ? ClipError::DiskFull : ClipError::CannotWrite,
                  path + QStringLiteral(": ") + LibavHandles::errorText(code));
}
