// Arbitrary bytes as a file holding free GPS blocks: read through the table and by signature.
#include "FixTrackCheck.h"
#include "FreeGpsReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    std::vector<GpsFix> fixes;
    FreeGpsReader::readIndexed(file, fixes);
    checkFixTrack(fixes, FreeGpsReader::kMaxBlocks);
    fixes.clear();
    FreeGpsReader::readScanned(file, fixes);
    checkFixTrack(fixes, FreeGpsReader::kMaxBlocks);
    return 0;
}
