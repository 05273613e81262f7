// Arbitrary bytes as a file with a top-level GPS box of one-second records.
#include "FixTrackCheck.h"
#include "GpsBoxReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    std::vector<GpsFix> fixes;
    GpsBoxReader::read(file, fixes);
    checkFixTrack(fixes, GpsBoxReader::kMaxRecords);
    return 0;
}
