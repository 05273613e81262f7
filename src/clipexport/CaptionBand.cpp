/*
 * Paints one line of text into an RGB image the size of the band and converts it into a YUV frame
 * that the object owns. allocate must succeed before draw, since draw takes its size from that
 * frame and writes into its buffers. The scaler context is made on the first draw and reused by
 * later ones.
 */
#include "CaptionBand.h"

#include "ClipTexts.h"
#include "TelemetryTrack.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

CaptionBand::~CaptionBand()
{
    sws_freeContext(m_sws);
    av_frame_free(&m_frame);
}

bool CaptionBand::allocate(int width, int height, int languageIndex)
{
    m_language = languageIndex;
    // Frees the frame of an earlier call, so the band can be allocated again at another size; a
    // pointer taken from frame() before that is dead.
    av_frame_free(&m_frame);
    m_frame = av_frame_alloc();
    if (!m_frame)
        return false;
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = width;
    m_frame->height = height;
    return av_frame_get_buffer(m_frame, 0) >= 0;
}

void CaptionBand::draw(const QDateTime &cameraStart, const TelemetryTrack &track, int second)
{
    const int height = m_frame->height;
    QImage image(m_frame->width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QPainter painter(&image);
        QFont font;
        // A band 40 high gets 22 pixel letters; one 16 high would get 8 and is raised to 10.
        font.setPixelSize(std::max(10, height * 11 / 20));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(image.rect().adjusted(height / 3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         text(cameraStart, track, second, m_language));
    }
    // Source and target sizes are equal, so this only changes the pixel format and the cheapest
    // scaler will do.
    m_sws = sws_getCachedContext(m_sws, image.width(), image.height(), AV_PIX_FMT_BGRA, image.width(), image.height(),
                                 AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (!m_sws)
        return;
    const uint8_t *src[4] = {image.constBits(), nullptr, nullptr, nullptr};
    const int stride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(m_sws, src, stride, 0, image.height(), m_frame->data, m_frame->linesize);
}

QString CaptionBand::text(const QDateTime &cameraStart, const TelemetryTrack &track, int second, int languageIndex)
{
    QString words;
    if (cameraStart.isValid())
        words = cameraStart.addSecs(second).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("    ");
    const GeoPoint position = track.positionAt(second);
    if (!position.hasFix())
        return words + ClipTexts::text(ClipTexts::NoGps, languageIndex);
    // The sign becomes a letter: latitude -33.5 is written "33.50000 S".
    return words
           + QStringLiteral("%1 km/h    %2 %3, %4 %5")
                 .arg(track.speedAt(second))
                 .arg(std::abs(position.latitude), 0, 'f', 5)
                 .arg(position.latitude < 0 ? QLatin1Char('S') : QLatin1Char('N'))
                 .arg(std::abs(position.longitude), 0, 'f', 5)
                 .arg(position.longitude < 0 ? QLatin1Char('W') : QLatin1Char('E'));
}
