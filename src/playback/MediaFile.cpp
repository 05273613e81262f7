#include "MediaFile.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QFile>
#include <QFileInfo>

AVFormatContext *MediaFile::open(const QString &path, MediaTimeBase &base)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable() || info.size() == 0)
        return nullptr;
    AVFormatContext *format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) < 0)
        return nullptr;  // freed by avformat_open_input on failure
    // The time base comes from the header, before probing, as the metadata reader takes it.
    base = MediaTimeBase::fromHeader(format);
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return nullptr;
    }
    base.completeFromProbe(format);
    return format;
}
