/*
 * Asks for a date and time and closes with the recording and second to play. play() hands the
 * typed text, the clock, the offset and the lookup callback to GoToTime::resolve(), then reports,
 * asks or accepts according to the kind of outcome. setClock() is where m_clock changes, and it
 * keeps the two plates in step with it. A refusal leaves the window open with the typed text, so
 * the user can correct it and play again.
 */
#include "CGoToDlg.h"

#include "CMsgBoxDlg.h"
#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "SkinFonts.h"
#include "SkinPainter.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
enum Id { CameraId = 1210, UtcId, PlayId, CancelId };
constexpr int kWidth = 440;
constexpr int kHeight = 170;
constexpr int kControlX = 130;
}  // namespace

CGoToDlg::CGoToDlg(QWidget *owner, const TextTables &texts, GoToTime::At at, std::optional<qint64> clockOffsetSeconds,
                   const QDateTime &suggested, bool incomplete)
    : PlacesDialogBase(owner, {kWidth, kHeight}, texts.text(TextTables::GoToTitle)),
      m_texts(texts),
      m_at(std::move(at)),
      m_offset(clockOffsetSeconds),
      m_incomplete(incomplete)
{
    setObjectName(QStringLiteral("CGoToDlg"));
    label(texts.text(TextTables::DateTimeLabel), {14, 40, kControlX - 14, 22});
    // An invalid suggestion leaves the field empty.
    m_time = field(suggested.isValid() ? GoToTime::text(suggested) : QString(), {kControlX, 40, 180, 22});
    connect(m_time, &QLineEdit::returnPressed, this, [this] { play(); });
    m_camera = plateButton(CameraId, texts.text(TextTables::CameraClockChoice), {kControlX, 70, 130, 22});
    m_utc = plateButton(UtcId, texts.text(TextTables::UtcChoice), {kControlX + 134, 70, 70, 22});
    connect(m_camera, &QAbstractButton::clicked, this, [this] { setClock(GoToTime::Clock::Camera); });
    connect(m_utc, &QAbstractButton::clicked, this, [this] { setClock(GoToTime::Clock::Utc); });
    m_status = label(incomplete ? texts.text(TextTables::ResultsIncomplete) : QString(), {14, 98, kWidth - 28, 34});
    m_status->setSkinFont(SkinFonts::arial(12, false));
    m_status->setTextColour(SkinPainter::kMessage);

    CxSkinButton *playButton =
        plateButton(PlayId, texts.text(TextTables::PlayButton), {kWidth / 2 - 10 - 90, kHeight - 12 - 22, 90, 22});
    CxSkinButton *cancel =
        plateButton(CancelId, texts.text(TextTables::Cancel), {kWidth / 2 + 10, kHeight - 12 - 22, 90, 22});
    connect(playButton, &QAbstractButton::clicked, this, [this] { play(); });
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    // Needs both plates to exist. It marks the starting clock and also disables the UTC plate when
    // there is no offset.
    setClock(GoToTime::Clock::Camera);
    m_time->setFocus();
}

void CGoToDlg::setClock(GoToTime::Clock clock)
{
    // A request for UTC without an offset falls back to the camera's clock instead of failing;
    // clock() tells which one is in force.
    if (clock == GoToTime::Clock::Utc && !m_offset)
        clock = GoToTime::Clock::Camera;
    m_clock = clock;
    if (clock == GoToTime::Clock::Camera)
        choosePlate(m_camera, m_utc);
    else
        choosePlate(m_utc, m_camera);
    // Without an offset only the camera's clock can be meant.
    m_utc->setEnabled(m_offset && clock != GoToTime::Clock::Utc);
}

// Replaces whatever the status line held, including the constructor's note about an incomplete
// cache.
void CGoToDlg::say(TextTables::Msg message)
{
    m_status->setText(m_texts.text(message));
}

QString CGoToDlg::status() const
{
    return m_status->text();
}

bool CGoToDlg::play()
{
    using Kind = GoToTime::Outcome::Kind;
    const GoToTime::Outcome outcome = GoToTime::resolve(m_time->text(), m_clock, m_offset, m_at);
    switch (outcome.kind) {
    case Kind::BadText: say(TextTables::BadDateTime); return false;
    case Kind::NoOffset: say(TextTables::NoClockOffset); return false;
    case Kind::NoRecordings: say(TextTables::NoPlacesYet); return false;
    case Kind::Nearest: {
        // The nearest moment on the clock the user typed in.
        const QDateTime shown =
            m_clock == GoToTime::Clock::Utc && m_offset ? outcome.nearest.addSecs(-*m_offset) : outcome.nearest;
        // A no keeps the window open and sets no choice.
        if (!askYesNo(m_texts.text(TextTables::NearestMoment).arg(GoToTime::text(shown))))
            return false;
        break;
    }
    case Kind::Holds: break;
    }
    // Reached for a moment that a recording holds and for a nearest one the user agreed to; the
    // other outcomes have returned, so m_chosen is set only when the window closes.
    m_chosen = Choice{outcome.recording, outcome.second};
    accept();
    return true;
}

// Virtual, so a subclass can answer without a message box. A result other than First counts as no.
bool CGoToDlg::askYesNo(const QString &question)
{
    return CMsgBoxDlg::plain(this, m_texts, question, CMsgBoxDlg::YesNo) == CMsgBoxDlg::First;
}

void CGoToDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter is not passed on to the base class, so here it can close the window only through
    // play(), with a choice made.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        play();
        event->accept();
        return;
    }
    PlacesDialogBase::keyPressEvent(event);
}
