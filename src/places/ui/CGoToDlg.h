#pragma once

#include "GoToTime.h"
#include "PlacesDialogBase.h"
#include "TextTables.h"

#include <optional>

class CSkinStatic;
class CxSkinButton;
class QLineEdit;

// "Go to…": a date and time on the camera's clock, or in UTC when the camera clock's offset is
// known (the UTC plate is out of use without it). Play closes the window with the recording and
// second holding that moment; with nothing recorded then, it says the nearest recorded moment
// and offers to play that. UI thread only.
class CGoToDlg : public PlacesDialogBase {
    Q_OBJECT

public:
    struct Choice {
        QString recording;
        int second = 0;
    };

    CGoToDlg(QWidget *owner, const TextTables &texts, GoToTime::At at, std::optional<qint64> clockOffsetSeconds,
             const QDateTime &suggested, bool incomplete);

    QLineEdit *timeField() const { return m_time; }
    void setClock(GoToTime::Clock clock);
    GoToTime::Clock clock() const { return m_clock; }
    // The Play button: closes with a choice, or says why not. True when it closed.
    bool play();
    QString status() const;
    const std::optional<Choice> &chosen() const { return m_chosen; }

protected:
    // The question over the nearest moment; true for yes.
    virtual bool askYesNo(const QString &question);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void say(TextTables::Msg message);

    const TextTables &m_texts;
    GoToTime::At m_at;
    std::optional<qint64> m_offset;
    bool m_incomplete;
    GoToTime::Clock m_clock = GoToTime::Clock::Camera;
    QLineEdit *m_time;
    CxSkinButton *m_camera;
    CxSkinButton *m_utc;
    CSkinStatic *m_status;
    std::optional<Choice> m_chosen;
};
