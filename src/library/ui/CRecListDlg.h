#pragma once

#include "RecordingListFill.h"
#include "RecordingRecord.h"
#include "TextTables.h"

#include <QWidget>

#include <vector>

class CIconListBox;
class CSkinScrollWnd;

// The recording list beside the player: one line per recording with its kind icon and start
// time, a short list below 12 recordings and a long list with a skinned scroll bar from 12
// on. Which line holds which recording is the player's hidden play list, returned by fill().
// Keys and clicks go up as signals; the player applies its rules. UI thread only.
class CRecListDlg : public QWidget {
    Q_OBJECT

public:
    CRecListDlg(QWidget *player, const TextTables &texts, int screenClass);

    struct FillResult {
        std::vector<int> playlist;
        int playlistPosition = -1;
    };
    // Rebuilds the lines (short list below 12 recordings, long list with skinned scroll bar otherwise).
    FillResult fill(const std::vector<RecordingRecord> &recordings, bool ascending, bool showNormal, bool showEvent,
                    bool showParking, int currentRecording);
    void setPlayingLine(int line);  // item data 1 on `line`, 0 on the others; -1: none
    void selectLine(int line);      // -1 clears the selection; emits nothing
    int selectedLine() const;       // -1 none
    void showEmptyPlaceholder();    // empty both lists and add the one empty line (item data -1)
    int lineCount() const;
    QString lineText(int line) const;  // as drawn (without the kind digit)
    int itemData(int line) const;      // 0 for a line that does not exist

    CIconListBox *shortList() const { return m_shortList; }
    CIconListBox *longList() const { return m_longList; }
    CSkinScrollWnd *scrollFrame() const { return m_scrollFrame; }
    // The list that is shown, or nullptr when neither is (no recordings at all).
    CIconListBox *visibleList() const;
    int screenClass() const { return m_screenClass; }

    static constexpr int kShortListId = 1031;
    static constexpr int kLongListId = 1033;
    static constexpr int kWidth = 198;
    static constexpr int kHeight = 234;

signals:
    void lineSelected(int line);          // selection changed to a non-empty line
    void lineActivated(int line);         // double click on a non-empty line
    void enterPressed(int selectedLine);  // ENTER (consumed); -1 when no non-empty line is selected
    void spacePressed();
    void escapePressed();
    void cameraKey(int camera);    // '1' or '2'
    void clipMarkKey(bool start);  // 'I' (start) or 'O' (end), consumed

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CIconListBox *makeList(int controlId, int iconX);
    void clearLists();
    // The list the lines live in: the visible one, else the short list.
    CIconListBox *activeList() const;
    bool isRealLine(CIconListBox *list, int line) const;
    // True when the key was consumed.
    bool handleKey(QKeyEvent *event);
    void onSelectionChanged(CIconListBox *list);

    TextTables m_texts;
    int m_screenClass = 0;
    CIconListBox *m_shortList = nullptr;      // owned by this window (Qt parent)
    CIconListBox *m_longList = nullptr;       // owned by m_scrollFrame
    CSkinScrollWnd *m_scrollFrame = nullptr;  // owned by this window (Qt parent)
    CIconListBox *m_shown = nullptr;          // the list on show; nullptr when neither is
    bool m_quiet = false;                     // set while lines are rebuilt or selected by the player
};
