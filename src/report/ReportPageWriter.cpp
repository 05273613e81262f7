/*
 * Fills fixed HTML with one moment's values and saves it as UTF-16LE. takeTrack() copies the
 * track's values into the inputs, page() assembles the text from header(), the value cells and
 * memoHtml(), and write() encodes and stores it. Title and memo text comes from outside, so it
 * passes through escaped() before it joins the markup. Nothing is kept between calls; the inputs
 * carry all the state.
 */
#include "ReportPageWriter.h"

#include "MemoText.h"
#include "TelemetryTrack.h"
#include "TextTables.h"

#include <QSaveFile>

#include <algorithm>

namespace {
const char *const kDot = "<img src=\"./_dot.gif\" width=\"9\" height=\"9\" align=\"absmiddle\">";

// The label is read as UTF-8 because it may be Korean; attributes and image tag are plain Latin-1.
QString labelCell(const char *attributes, const char *label)
{
    return QStringLiteral("<td %1>%2 %3</td>\n")
        .arg(QLatin1String(attributes), QLatin1String(kDot), QString::fromUtf8(label));
}

// Writes the fragments one after the other.
void add(QString &page, std::initializer_list<const char *> fragments)
{
    for (const char *f : fragments)
        page += QString::fromUtf8(f);
}
}  // namespace

// With an empty track only hasTrack is set, and the other fields keep what they held.
void ReportPageWriter::takeTrack(Inputs &inputs, const TelemetryTrack &track, int second)
{
    inputs.hasTrack = !track.isEmpty();
    if (!inputs.hasTrack)
        return;
    const GeoPoint at = track.positionAt(second);
    inputs.latitude = at.latitude;
    inputs.longitude = at.longitude;
    inputs.speedKmh = track.speedAt(second);
    inputs.g = track.gSampleAt(second);
    // The track keeps a zeroed slot for every second; readings make some of them non-zero.
    const auto &samples = track.gSamples();
    // The whole track is searched, not just this second, so a second at rest in a track with
    // readings prints zeros instead of the missing-sensor text.
    inputs.hasGSensor =
        std::any_of(samples.begin(), samples.end(), [](const GSample &s) { return s.x != 0 || s.y != 0 || s.z != 0; });
}

// The title's length picks the layout. With 22 characters, 20240517_083015 at the start gives year
// 2024, month at 4, day at 6 and hour at 9; minutes and seconds follow at 11 and 13. With 20
// characters the year has two digits, and a leading H shifts each field by one.
QString ReportPageWriter::header(const Inputs &in)
{
    const QString &t = in.title;
    // Any 22-character name holding ".mp4" is a recording, so the fields may hold markup.
    const auto field = [&t](int at) { return escaped(t.mid(at, 2)); };
    QString year;
    int month = 0;
    int day = 0;
    int hour = 0;
    if (t.size() == 22) {
        year = escaped(t.mid(0, 4));
        month = 4, day = 6, hour = 9;
    } else if (t.size() == 20) {
        const bool layoutA = t.startsWith(QLatin1Char('H'));
        const int offset = layoutA ? 1 : 0;
        // The century comes from the computer's clock: 2025 / 100 gives 20, and a title field of
        // 24 makes 2024.
        year = QString::asprintf("%02d", in.currentYear / 100) + field(offset);
        month = offset + 2, day = offset + 4, hour = offset + 7;
    } else {
        return {};
    }
    const TextTables texts(in.languageIndex);
    const QString form = in.languageIndex == 0 ? QStringLiteral("<strong>&nbsp;%1년 %2월 %3일&nbsp;-&nbsp;")
                                               : QStringLiteral("<strong>&nbsp;%1 / %2 / %3&nbsp;-&nbsp;");
    // One arg() call fills all three places at once, so a percent sign in a title field is not
    // taken for a later placeholder. The time fields are appended afterwards for the same reason.
    // Minutes of the position do not roll over into hours: 3725 seconds shows as 62:05.
    return form.arg(year, field(month), field(day)) + field(hour) + escaped(texts.text(TextTables::Hours))
           + QStringLiteral("&nbsp;") + field(hour + 2) + escaped(texts.text(TextTables::Minutes))
           + QStringLiteral("&nbsp;") + field(hour + 4) + escaped(texts.text(TextTables::Seconds))
           + QString::asprintf("&nbsp;(%02d:%02d)&nbsp;</strong>\n", in.positionSeconds / 60, in.positionSeconds % 60);
}

QString ReportPageWriter::escaped(const QString &text)
{
    QString html = text;
    // The ampersand must go first; otherwise the one in a fresh &lt; would be replaced again and
    // the page would show the reference itself.
    html.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    html.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    html.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return html;
}

QString ReportPageWriter::memoHtml(const QString &memo)
{
    // Escaping comes before the tags are added, or the <br> would be escaped too. Spaces can go
    // last because <br> contains none.
    QString html = MemoText::stored(escaped(memo));  // a bare LF (or CR) breaks the line as CR LF does
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    return html;
}

// The markup is one running sequence of nested tables, so a cell or row opened in one step is
// often closed in a later one. Picture names are spelled out in the fragments; a change to the
// name constants in the header must be repeated here.
QString ReportPageWriter::page(const Inputs &in)
{
    const bool korean = in.languageIndex == 0;
    const bool twoChannels = in.videoChannels >= 2;
    // This one flag decides the latitude, longitude and speed cells as well as the map, so they
    // appear or disappear together. A coordinate of exactly 0 counts as no position.
    const bool gps = in.gpsPresent();
    QString p;
    add(p, {"<body scroll=\"no\" style=\"margin: 0px 0px 0px 0px\">\n",
            "<table style=\"width: 615px; height: 10px; word-break:break-all;border:1px solid #000\" border=\"0\" "
            "cellpadding=\"0\" cellspacing=\"0\" align=\"center\">\n"});
    if (!twoChannels)
        add(p, {"<caption><br><br><br></caption>\n"});
    add(p, {"<tr><td style=\"font-size:14px;color:#000000\" align=\"center\" height=\"40\">\n"});
    p += header(in);
    add(p, {"</td></tr>\n", "<tr>\n", "<td align=\"center\">\n",
            "<table border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"3\" style=\"padding:1px; border:1px "
            "solid #000\">\n"});
    // Both branches leave their last cell and row open for the shared fragments below to close.
    // Counts below two, 0 included, get the single wide front picture.
    if (twoChannels)
        add(p, {"<tr>\n", "<td align=\"center\" colspan=\"2\" valign=\"center\" >\n",
                "<img src=\"./_screen_front.bmp\" style=\"width:440px\">\n", "</td>\n", "</tr>\n", "<tr>\n",
                "<td align=\"center\" colspan=\"2\" valign=\"center\" >\n",
                "<img src=\"./_screen_rear.bmp\" style=\"width:240px\">\n"});
    else
        add(p, {"<tr>\n", "<td align=\"center\" colspan=\"2\">\n",
                "<img src=\"./_screen_front.bmp\" style=\"width: 600px\">\n"});
    add(p, {"</td>\n", "</tr>\n", "<tr>\n", "<td width=\"292\" height=\"453\" align=\"center\" valign=\"top\">\n",
            "<table width=\"287\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\n", "<tr>\n",
            "<td width=\"287\" height=\"175\" align=\"left\" valign=\"top\">\n",
            "<div style=\"position:relative;top:20;left:10;z-index:2\">\n",
            "<div style=\"position:absolute; height: 100px; left: 2px; top: 8px; width: 266px;\">\n",
            "<table width=\"257\" height=\"126\" border=\"0\" align=\"center\" valign=\"top\" "
            "style=\"font-size:12px;color:#000000;\">\n",
            "<tr>\n"});

    p += labelCell("width=\"80\" height=\"20\"", korean ? "충격값" : "G-Value");
    if (in.hasGSensor)
        p += QString::asprintf(
            "<td width=\"167\" bgcolor=\"#E7E7E7\"> X (%d),&nbsp;&nbsp;Y (%d),&nbsp;&nbsp;Z (%d)</td>\n", in.g.x,
            in.g.y, in.g.z);
    else
        add(p, {"<td width=\"167\" bgcolor=\"#E7E7E7\"> No Sensor Info</span></td>\n"});
    add(p, {"</tr>\n", "<tr>\n"});

    const char *noGps = "<td>No GPS Info</td>\n";
    p += labelCell("height=\"30\"", korean ? "위도" : "Latitude");
    // %f prints six decimals, so 37.5 appears as 37.500000.
    p += gps ? QString::asprintf("<td>%f</td>\n", in.latitude) : QLatin1String(noGps);
    add(p, {"</tr>\n", "<tr>\n"});
    p += labelCell("height=\"30\"", korean ? "경도" : "Longitude");
    p += gps ? QString::asprintf("<td bgcolor=\"#E7E7E7\">%f</td>\n", in.longitude) : QLatin1String(noGps);
    add(p, {"</tr>\n", "<tr>\n"});
    p += labelCell("height=\"30\"", korean ? "속도" : "Speed");
    p += gps ? QString::asprintf("<td>%d km/h</td>\n", in.speedKmh) : QLatin1String(noGps);
    add(p, {"</tr>\n"});

    add(p, {"</table>\n", "</div>\n", "</div>\n", "<img src=\"./_info_bg.gif\" width=\"286\" height=\"166\">\n",
            "</td>\n", "</tr>\n", "<tr>\n",
            "<td height=\"4\" width=\"287\"><img src=\"./_blank.gif\" width=\"10\" height=\"4\"></td>\n", "</tr>\n",
            "<tr>\n", "<td width=\"287\" height=\"250\" align=\"left\" valign=\"top\">\n",
            "<div style=\"position:relative;top:20;left:10;z-index:3\">\n",
            "<div style=\"position:absolute; height: 100px; left: 2px; top: 10px; width: 266px;\">\n",
            "<table width=\"264\" border=\"0\" cellpadding=\"7\" cellspacing=\"2\" "
            "style=\"font-size:12px;color:#000000;\">\n",
            "<tr>\n", "<td height=\"250\" colspan=\"2\" align=\"left\" valign=\"top\">\n"});
    p += memoHtml(in.memo);
    add(p, {"</td>\n", "</tr>\n", "</table>\n", "</div>\n", "</div>\n", "<img src=\"./_memo_bg.gif\" width=\"286\">\n",
            "</td>\n", "</tr>\n", "</table>\n", "</td>\n",
            "<td width=\"301\" align=\"left\" style=\"width: 300px; text-align: center\">\n"});
    // The map picture is only referred to; it has to be in the page's folder under this name when
    // the page is shown.
    add(p, {gps ? "<img src=\"./_map.bmp\">\n" : "No Map\n"});
    add(p, {"</td>\n", "</tr>\n", "</table>\n", "</td>\n", "</tr>\n", "</table>\n", "</body>\n"});
    return p;
}

// Each QChar is one UTF-16 unit, written low byte first: U+B144 becomes 44 B1. Characters outside
// the basic plane are already two units in the string and pass through as such.
QByteArray ReportPageWriter::encode(const QString &page)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + page.size() * 2);
    for (const QChar c : page) {
        const char16_t u = c.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    return bytes;
}

bool ReportPageWriter::write(const QString &path, const Inputs &inputs)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encode(page(inputs)));
    // An existing page is replaced only here, and a failed write above makes this return false.
    return file.commit();
}
