#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

struct AVFormatContext;
struct AVPacket;

// One metadata line of a recording: its bytes as the camera wrote them and its time in ms
// from the start of the recording (the engine's time 0; negative for a line before it).
struct MetadataLine {
    QByteArray bytes;
    qint64 ms = 0;
};

// Reads a recording's metadata stream (the one TelemetryStream chooses: "$GPRMC" sentences,
// G-sensor lines, binary 'M' records), one line per packet, in file order. Every other stream is
// discarded so the demuxer skips their bytes, and the file is read in 4 KB blocks: the reader
// touches a few percent of the file. The mov_text length prefix is removed.
// Window-free; one instance used by one thread at a time.
class MetadataReader {
public:
    MetadataReader() = default;
    ~MetadataReader();
    MetadataReader(const MetadataReader &) = delete;
    MetadataReader &operator=(const MetadataReader &) = delete;

    // How the lines are found. SampleTable reads them straight from the places the file's sample
    // table gives, where that table is complete (an MP4/QuickTime file without movie fragments),
    // and through the demuxer otherwise; Demuxer always walks the demuxer's packets. Both give the
    // same lines: the demuxer walks every sample of every stream (tens of thousands in a camera's
    // minute) to hand out the few metadata ones.
    enum class Method { SampleTable, Demuxer };

    // false when the file cannot be opened as a media file; true also when it has no metadata
    // stream (next() then returns false at once). Closes what was open before.
    bool open(const QString &path, Method method = Method::SampleTable);
    bool readsSampleTable() const { return m_tableEntry >= 0; }
    bool hasMetadataStream() const { return m_stream >= 0; }
    // The recording's duration in ms as the engine has it (MediaTimeBase; 0 when unknown).
    qint64 durationMs() const { return m_durationMs; }
    // Next line in file order; false at the end or on a read error.
    bool next(MetadataLine &line);
    void close();

    // All lines of a file; *ok (when given) tells whether it could be opened.
    static std::vector<MetadataLine> readAll(const QString &path, bool *ok = nullptr);

private:
    bool sampleTableComplete() const;
    bool lineFromPacket(MetadataLine &line);

    AVFormatContext *m_format = nullptr;
    AVPacket *m_packet = nullptr;
    int m_stream = -1;
    bool m_lengthPrefixed = false;  // mov_text: 2-byte big-endian length before the text
    qint64 m_durationMs = 0;
    qint64 m_startUs = 0;   // the container's start time, subtracted from every line's time
    int m_tableEntry = -1;  // the next sample table entry to read; -1: read through the demuxer
};
