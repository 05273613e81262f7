// Arbitrary bytes twice: as a file with a gpmd track, and as one GPMF sample.
#include "FixTrackCheck.h"
#include "GpmfReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    std::vector<GpsFix> fixes;
    GpmfReader::read(file, fixes);
    checkFixTrack(fixes, GpmfReader::kMaxSamples);
    fixes.clear();
    GpmfReader::parseSample(reinterpret_cast<const char *>(data), size, 0, fixes);
    fuzzCheck(fixes.size() <= 1);
    checkFixTrack(fixes, 1);
    return 0;
}
