#pragma once

#include "RecordingListFill.h"
#include "RecordingRecord.h"
#include "TextTables.h"

#include <QWidget>

#include <memory>
#include <vector>

class CIconListBox;
class CSkinScrollWnd;

// The recording list beside the player: a header row per drive (its mark collapses or opens
// it) over one row per recording with its kind icon and start time, a short list below 12
// recordings and a long list with a skinned scroll bar from 12 on. The player speaks of lines:
// the recordings in shown order (its hidden play list); rows are what is drawn, headers
// included (lineCount, lineText and itemData count rows). Keys and clicks go up as signals;
// the player applies its rules. UI thread only.
class CRecListDlg : public QWidget {
    Q_OBJECT

public:
    CRecListDlg(QWidget *player, const TextTables &texts, int screenClass);

    struct FillResult {
        std::vector<int> playlist;
        int playlistPosition = -1;
    };
    // Shows `listing` (short list below 12 recordings, long list with skinned scroll bar
    // otherwise). A listing of the same lines (a drive collapsed, lengths learnt) keeps the
    // selected line.
    void show(std::shared_ptr<const RecordingListFill::Result> listing);
    // The same for a plain set of recordings, every drive open and lengths estimated.
    FillResult fill(const std::vector<RecordingRecord> &recordings, bool ascending, bool showNormal, bool showEvent,
                    bool showParking, int currentRecording);
    void setPlayingLine(int line);    // item data 1 on `line`'s row (its header's when collapsed); -1: none
    void selectLine(int line);        // -1 clears the selection; emits nothing
    int selectedLine() const;         // -1 none (or a header)
    int selectedDrive() const;        // the drive of the selected header; -1 none
    void showEmptyPlaceholder();      // empty both lists and add the one empty line (item data -1)
    int lineCount() const;            // rows
    QString lineText(int row) const;  // as drawn (without the kind digit or the header's mark)
    int itemData(int row) const;      // 0 for a row that does not exist
    int rowOfLine(int line) const;    // -1 none
    int headerRow(int drive) const;   // -1 none
    const RecordingListFill::Result *listing() const { return m_listing.get(); }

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
    void driveActivated(int drive);       // ENTER or a double click on a drive's header
    // A click on a header's mark, Left (collapse) or Right (open) on a drive's row.
    void driveToggled(int drive, bool collapsed);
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
    bool isRealLine(CIconListBox *list, int row) const;
    // True when the key was consumed.
    bool handleKey(QKeyEvent *event);
    void onSelectionChanged(CIconListBox *list);
    // The drive of the selected row (a header or a recording); -1 none.
    int driveOfSelection() const;
    void toggle(int drive, bool collapsed);
    void selectHeader(int drive);

    TextTables m_texts;
    RecordingListFill::Units m_units;  // the words of the lines, in the list's language
    int m_screenClass = 0;
    CIconListBox *m_shortList = nullptr;      // owned by this window (Qt parent)
    CIconListBox *m_longList = nullptr;       // owned by m_scrollFrame
    CSkinScrollWnd *m_scrollFrame = nullptr;  // owned by this window (Qt parent)
    CIconListBox *m_shown = nullptr;          // the list on show; nullptr when neither is
    bool m_quiet = false;                     // set while lines are rebuilt or selected by the player
    std::shared_ptr<const RecordingListFill::Result> m_listing;  // null when none is shown
    int m_playingRow = -1;
    int m_toggledDrive = -1;  // its header is selected once the player shows the lines again
};
