#pragma once

#include "ClipMarks.h"
#include "GoToTime.h"
#include "MapRoute.h"
#include "PlaceSearch.h"
#include "RecordingListFill.h"
#include "RecordingRecord.h"
#include "TextTables.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Everything the player's rules do to windows: the player window's controls, the recording
// list, the loading window, the rear and full-screen windows, the boxes and dialogs.
// Controls are named by their ids (1000 and up). UI thread only.
class PlayerViewPort {
public:
    enum class Text { Time, Title, Speed, Distance, AverageMax, Memo, Drive };
    enum class Slider { Position, Volume, Brightness };
    enum class Cursor { Arrow, Wait, Hand };

    virtual ~PlayerViewPort() = default;

    // Player window controls.
    virtual void setButtonVisible(int id, bool visible) = 0;
    virtual void setButtonEnabled(int id, bool enabled) = 0;
    virtual void setButtonText(int id, const QString &text) = 0;
    virtual void setText(Text field, const QString &text) = 0;
    virtual void setTextTip(Text field, const QString &tip) = 0;         // the field's tool tip
    virtual void setSliderValue(Slider slider, int value) = 0;           // position in pixels, others 0..100
    virtual void showSliderTip(Slider slider, const QString &text) = 0;  // at the mouse
    virtual void hideSliderTip(Slider slider) = 0;
    virtual void showGaugeFrame(int frame) = 0;
    virtual void setCursor(Cursor cursor) = 0;
    virtual void setMainVideoVisible(bool visible) = 0;

    // Recording list window.
    virtual void setListVisible(bool visible) = 0;
    virtual void setListEnabled(bool enabled) = 0;
    // The drive headers and recording lines as listed (lines: the play list's).
    virtual void fillList(std::shared_ptr<const RecordingListFill::Result> listing) = 0;
    virtual void setPlayingLine(int line) = 0;  // -1: none
    virtual void selectLine(int line) = 0;      // -1: none
    virtual void showEmptyList() = 0;           // the one placeholder line

    // Rear (second) video window.
    virtual void setRearVisible(bool visible) = 0;
    virtual void setRearMirrorMark(bool mirrored) = 0;  // the mark before its title

    // Full-screen window.
    virtual bool hasFullScreen() const = 0;
    virtual bool fullScreenVisible() const = 0;
    virtual void setFullScreenVisible(bool visible) = 0;
    virtual void switchFullScreenCamera() = 0;

    // Boxes and dialogs (modal).
    virtual void warn(TextTables::Msg message) = 0;
    // The notice box: a message and, in the smaller line under it, a detail such as a path.
    virtual void notice(TextTables::Msg /*message*/, const QString & /*detail*/) {}
    // The folder dialog opened on `lastFolder`; empty when cancelled.
    virtual QString chooseFolder(const QString &title, const QString &lastFolder) = 0;
    // The loading window over `folder`: the recordings found, or nothing after the
    // empty-folder message.
    struct LoadedFolder {
        std::vector<RecordingRecord> recordings;
        std::shared_ptr<const RecordingListFill::Drives> drives;  // null: the list finds them
    };
    virtual std::optional<LoadedFolder> loadFolder(const QString &folder) = 0;
    // The memo dialog showing `text`; an accepted text goes to `save` before it closes. When
    // `save` refuses it, the dialog says the memo was not saved and stays open with the text.
    virtual void editMemo(const QString &text, const std::function<bool(const QString &)> &save) = 0;
    virtual void showAbout() = 0;
    // The camera settings editor over the player's settings folder (nothing without windows).
    virtual void showSettings() {}
    virtual void minimise() = 0;

    // Map windows: the active one shown or hidden, the car's position to both (a 0 coordinate
    // means no fix), and both set up for a newly opened folder. Without maps they do nothing.
    virtual void setMapVisible(bool /*visible*/) {}
    virtual void showMapPosition(double /*latitude*/, double /*longitude*/) {}
    virtual void mapFolderOpened() {}

    // The speed and G strip: loaded from the controller's track, slider pixels and bookmark flags
    // after each opening (empty when nothing is open), and told when a bookmark flag changed.
    // It is shown only while a recording is open.
    virtual void loadGraph() {}
    virtual void setGraphVisible(bool /*visible*/) {}
    virtual void graphBookmarksChanged() {}

    // Capture: the player window disabled while it runs, the completion box ("Open" is 1) and
    // the folder shown in the desktop's file manager (false where none could be started).
    virtual void setPlayerEnabled(bool /*enabled*/) {}
    virtual int captureCompleteBox() { return 2; }
    virtual bool openInFileManager(const QString & /*folder*/) { return false; }

    // Print. The report map is shown unseen and, with a track, brought to the moment (`lat`,
    // `lng`; not moved when either is 0) with the stored zoom, style and mode, marker on and its
    // buttons hidden. The small map hides for the wait and comes back as remembered.
    virtual void prepareReportMap(bool /*hasTrack*/, double /*lat*/, double /*lng*/) {}
    virtual void hideSmallMapForPrint() {}
    virtual void restoreSmallMapAfterPrint() {}
    // The modal wait box ("Preparing the printing..."): returns when closePrintWaitBox runs.
    virtual void showPrintWaitBox() {}
    virtual void closePrintWaitBox() {}
    // Writes the report map's picture to `path` as BMP once its tiles are there (within a
    // bounded wait), hides the map and then calls `done`.
    virtual void saveReportMap(const QString & /*path*/, const std::function<void()> &done) { done(); }
    // Loads the finished page in the print window and opens the print preview over it.
    virtual void showPrintPreview(const QString & /*pagePath*/) {}

    // Clips. The band of the marks on the position bar, in the slider's pixels (from -1: none;
    // a band of no length stands for a mark alone).
    virtual void setPositionBand(int /*fromPixel*/, int /*toPixel*/) {}
    // The position bar's menu at the mouse, its items enabled as given: the one chosen, if any.
    enum class ClipCommand { MarkStart, MarkEnd, ClearMarks, ExportClip };
    struct ClipMenu {
        bool markStart = false;
        bool markEnd = false;
        bool clearMarks = false;
        bool exportClip = false;
    };
    virtual std::optional<ClipCommand> positionMenu(const ClipMenu & /*enabled*/) { return std::nullopt; }
    // The window can export a clip (it was given the export's job).
    virtual bool canExportClip() const { return false; }
    // The export window over the span between the marks; returns when it is closed.
    virtual void exportClip(const ClipMarks & /*marks*/) {}

    // Places. The card's place cache filling: done of total (hidden once `filling` is false).
    virtual void showPlacesProgress(int /*done*/, int /*total*/, bool /*filling*/) {}
    // The routes on the large map (empty: none).
    virtual void showMapRoute(const MapRoute & /*route*/) {}
    // A moment to play: a recording (relative to the card folder) and its second.
    struct PlaceMoment {
        QString recording;
        int second = 0;
    };
    // "Find recordings here": its window at `point` (the fields empty without one) over `near`;
    // the moment chosen to play. `incomplete`: the cache is still filling.
    virtual std::optional<PlaceMoment> findPlaces(std::optional<PlaceSearch::Point> /*point*/,
                                                  const PlaceSearch::Near & /*near*/, bool /*incomplete*/)
    {
        return std::nullopt;
    }
    // "Go to…": its window over `at`, the field showing `suggested`; the moment chosen to play.
    virtual std::optional<PlaceMoment> goTo(const GoToTime::At & /*at*/, std::optional<qint64> /*clockOffsetSeconds*/,
                                            const QDateTime & /*suggested*/, bool /*incomplete*/)
    {
        return std::nullopt;
    }
};
