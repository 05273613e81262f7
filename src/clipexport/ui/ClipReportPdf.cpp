#include "ClipReportPdf.h"

#include "ReportMaker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

bool ClipReportPdf::make(const QString &recording, int second, const QString &pdfPath, int languageIndex,
                         const QString &memo, QString *error) const
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The page's pictures and HTML are no part of the pack: they stay in this folder and go.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("cannot create a temporary folder: %1").arg(work.errorString()));
    ReportMaker::Request request;
    request.recording = recording;
    request.second = second;
    request.outFolder = work.path();
    request.languageIndex = languageIndex;
    request.memo = memo;
    request.tiles = m_tiles;
    request.pdf = true;
    const ReportMaker::Result made = ReportMaker::make(request);
    if (made.status != 0)
        return fail(made.message);
    const QString pdf = QDir(work.path()).filePath(QLatin1String(ReportMaker::kPdfName));
    QFile::remove(pdfPath);
    // Across file systems rename copies; a copy cut short is not left behind.
    if (!QFile::rename(pdf, pdfPath)) {
        QFile::remove(pdfPath);
        return fail(QStringLiteral("cannot write %1").arg(pdfPath));
    }
    return true;
}
