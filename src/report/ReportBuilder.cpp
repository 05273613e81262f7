/*
 * Gathers one moment's values into the page inputs at construction, then writes pictures and page
 * into the same folder on request. The write calls are independent of each other, and each reports
 * its own result.
 */
#include "ReportBuilder.h"

#include "ReportBitmap.h"
#include "TempFiles.h"

#include <QDate>
#include <QFileInfo>

// The folder gets its closing slash here because path() simply joins the strings.
ReportBuilder::ReportBuilder(const QString &folder, const Moment &moment, const TelemetryTrack &track)
    : m_folder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
{
    m_inputs.languageIndex = moment.languageIndex;
    m_inputs.title = QFileInfo(moment.recording).fileName();
    m_inputs.currentYear = QDate::currentDate().year();
    m_inputs.positionSeconds = moment.second;
    ReportPageWriter::takeTrack(m_inputs, track, moment.second);
    m_inputs.videoChannels = moment.videoChannels;
    m_inputs.memo = moment.memo;
}

QString ReportBuilder::path(const char *name) const
{
    return m_folder + QLatin1String(name);
}

const char *ReportBuilder::pictureName(int streamIndex)
{
    // A stream other than 0 or 1 yields a null pointer, which savePicture() must test before
    // path() uses the name.
    return streamIndex == 0 ? ReportPageWriter::kFrontName : streamIndex == 1 ? ReportPageWriter::kRearName : nullptr;
}

bool ReportBuilder::savePicture(int streamIndex, const QImage &frame) const
{
    const char *name = pictureName(streamIndex);
    return name && ReportBitmap::save(frame, path(name));
}

int ReportBuilder::writeImages() const
{
    return TempFiles(m_folder).extractReportImages();
}

bool ReportBuilder::writePage() const
{
    return ReportPageWriter::write(path(ReportPageWriter::kPageName), m_inputs);
}
