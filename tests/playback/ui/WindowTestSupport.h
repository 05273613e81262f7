#pragma once
// Shared by the window tests that play recordings of the sample card.

#include "SampleCard.h"

#include <QDir>
#include <QString>

namespace windowtest {

// The first MP4 recording of the card with two channels (or one), made by the SampleCard fixture.
inline QString cardRecording(bool twoChannels)
{
    const QDir card(QStringLiteral(NORVANE_BINARY_DIR "/testdata/card"));
    for (const SampleRecording &r : SampleCard::recordings()) {
        if (!r.avi && (r.channels == 2) == twoChannels)
            return card.filePath(r.relativePath);
    }
    return {};
}

}  // namespace windowtest
