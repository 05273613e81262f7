#pragma once

#include <QSize>
#include <QString>

#include <vector>

// What a recording file holds, read from its headers without decoding: for `norvane-cli info`
// and anything else that wants to describe a file. Window-free; any thread.
struct RecordingInfo {
    struct Channel {
        QSize size;
        QString codec;
    };
    bool ok = false;
    qint64 durationMs = 0;
    QString container;
    std::vector<Channel> channels;  // channel 1 first
    bool hasSound = false;
    QString soundCodec;
    int soundRate = 0;
    int soundChannels = 0;
    bool hasMetadataStream = false;

    // Probes `path`; ok is false when it is not a readable media file.
    static RecordingInfo probe(const QString &path);
    // Why the file is not a recording the player plays (the engine's rule: a media file with
    // one or two video streams), or empty when it is one.
    QString problem() const;
};
