#pragma once

#include "ReportPageWriter.h"

#include <QImage>
#include <QString>

class TelemetryTrack;

// The files of one moment's report in one folder: the cameras' frames (`_screen_front.bmp`,
// `_screen_rear.bmp`), the six images and `_report.html`, whose inputs are all taken here from
// one second of the recording: the header's position and the track's position, speed and G
// values are those of the second whose frames the report shows. The viewer's print and
// norvane-cli report both make their reports through it. Window-free; a value, the caller's
// thread.
class ReportBuilder {
public:
    struct Moment {
        QString recording;      // the recording file; its name is the page's title
        int second = 0;         // the second whose frames the report shows
        int videoChannels = 0;  // the recording's cameras
        int languageIndex = 1;  // 0 Korean, any other English
        QString memo;           // the recording's memo as stored
    };

    // `folder`: where the files go, with or without a trailing slash. The track is read here
    // and not kept.
    ReportBuilder(const QString &folder, const Moment &moment, const TelemetryTrack &track);

    // The page's inputs; the report map shows their position.
    const ReportPageWriter::Inputs &inputs() const { return m_inputs; }
    // A file of the report by name (ReportPageWriter's names).
    QString path(const char *name) const;
    // The picture name of a video stream (0 the front camera, 1 the rear one).
    static const char *pictureName(int streamIndex);

    // A camera's frame as its picture of the page; false for a null frame, a stream the page
    // shows no picture of, or a file that cannot be written.
    bool savePicture(int streamIndex, const QImage &frame) const;
    // The six images the page draws with; how many were written.
    int writeImages() const;
    // `_report.html`; false when it cannot be written.
    bool writePage() const;

private:
    QString m_folder;  // ends with '/'
    ReportPageWriter::Inputs m_inputs;
};
