/*
 * Fakes of the engine, clock, storage and view ports that let a test drive the player without real
 * windows, timers or video. Commands from the player are written into public fields for the test
 * to read, and questions are answered from fields the test fills in beforehand. Callbacks run
 * synchronously inside the call that receives them, or when the test triggers them, so no event
 * loop is needed. The engine also keeps a small state machine: it has to be opened before it will
 * run, seek or give pictures.
 */
#pragma once

#include "PlayerClockPort.h"
#include "PlayerEnginePort.h"
#include "PlayerViewPort.h"
#include "RecordingListFill.h"
#include "StorageCheck.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

// An engine that keeps a clock the test moves by hand. With `cueing` it takes a next recording
// cued to follow (any command cancels it, as the engine's do) and the test plays on into it.
struct FakeEngine : PlayerEnginePort {
    QString path;
    QString rear;  // the rear file the player passed with the recording, or ""
    int rearOffsetMs = 0;
    int channels = 2;
    std::int64_t duration = 60000;
    // Moves only through open, close, seek and playOnIntoCue, or when the test writes it; running
    // does not advance it.
    std::int64_t posMs = 0;
    EngineState st = EngineState::NoGraph;
    double rate = 1.0;
    // Stays at -1 until the player sets a level, so a test can tell "never set" from a level of 0.
    int level = -1;
    QMap<VideoChannel, int> brightness;
    QMap<VideoChannel, bool> mirror;
    // Only seeks made while a recording is loaded are kept, in order.
    std::vector<int> seeks;
    bool failOpen = false;
    int opens = 0;
    bool cueing = false;
    // The front file of the cued recording; empty means that nothing is cued.
    QString cued;
    // Written on each prepareNext, even a refused one, and not cleared with the cue, so it means
    // something only while `cued` is not empty.
    RecordingFiles cuedFiles;
    // Has to be set before playOnIntoCue, because calling an empty std::function throws.
    std::function<void()> nextStarted;

    bool loaded() const { return st != EngineState::NoGraph; }

    bool open(const RecordingFiles &files) override
    {
        const QString &p = files.front;
        // A refused open returns before anything changes, so the earlier recording, its state and
        // its cue all remain. The front file must really exist on disk; the rear one is not
        // checked.
        if (failOpen || !QFile::exists(p))
            return false;
        cued.clear();
        path = p;
        rear = files.rear;
        rearOffsetMs = files.rearOffsetMs;
        posMs = 0;
        // An opened recording waits at 0 in the stopped state until run() is called.
        st = EngineState::Stopped;
        ++opens;
        return true;
    }
    void closeMedia() override
    {
        cued.clear();
        path.clear();
        st = EngineState::NoGraph;
        posMs = 0;
    }
    // Leaves a cue in place, unlike pause and stop, and does nothing while no recording is loaded.
    void run() override
    {
        if (loaded())
            st = EngineState::Running;
    }
    void pause() override
    {
        cued.clear();
        if (loaded())
            st = EngineState::Paused;
    }
    void stop() override
    {
        cued.clear();
        if (loaded())
            st = EngineState::Stopped;
    }
    // The position is taken as given, without limiting it to the duration. The cue is dropped even
    // when nothing is loaded.
    void seek(int ms) override
    {
        cued.clear();
        if (loaded()) {
            posMs = ms;
            seeks.push_back(ms);
        }
    }
    struct Scrub {
        int ms;
        bool exact;
        bool operator==(const Scrub &o) const { return ms == o.ms && exact == o.exact; }
        // Lets a failed comparison print a scrub readably, for example "1500 exact".
        friend std::ostream &operator<<(std::ostream &out, const Scrub &s)
        {
            return out << s.ms << (s.exact ? " exact" : " key frame");
        }
    };
    std::vector<Scrub> scrubs;
    // Kept apart from the seeks: the request is recorded, but posMs stays where it was.
    void scrub(int ms, bool exact) override
    {
        cued.clear();
        if (loaded())
            scrubs.push_back({ms, exact});
    }
    std::int64_t positionMs() const override { return posMs; }
    std::int64_t durationMs() override { return duration; }
    int videoChannelCount() const override { return channels; }
    void setRate(double f) override
    {
        // Only a real change cancels the cue; setting 1.0 again while the rate is 1.0 keeps it.
        if (f != rate)
            cued.clear();
        rate = f;
    }
    void setBrightness(VideoChannel c, int v) override { brightness[c] = v; }
    void setMirror(VideoChannel c, bool on) override { mirror[c] = on; }
    EngineState state() const override { return st; }
    void setOutputLevel(int l) override { level = l; }
    // Pictures of each channel at a size the test chooses.
    QSize pictureSize[2] = {{1280, 720}, {640, 360}};
    bool snapshot(VideoChannel channel, QImage &image) override
    {
        // With `channels` at 1 the stream of index 1 has no picture, and the caller's image is
        // left untouched.
        const int index = videoStreamIndex(channel);
        if (!loaded() || index >= channels)
            return false;
        image = QImage(pictureSize[index], QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled to give the same picture on each
        // call.
        image.fill(Qt::darkGray);
        return true;
    }
    bool prepareNext(const RecordingFiles &files) override
    {
        // A refusal also drops the earlier cue, since `cued` becomes empty whenever cueing is off
        // or nothing is loaded.
        cued = cueing && loaded() ? files.front : QString();
        cuedFiles = files;
        return !cued.isEmpty();
    }
    void cancelNext() override { cued.clear(); }
    bool nextCued() const override { return !cued.isEmpty(); }
    void setNextStartedCallback(std::function<void()> callback) override { nextStarted = std::move(callback); }
    // The cued recording took over, `ms` into it, as the engine does at the end.
    void playOnIntoCue(int ms)
    {
        // A failed ASSERT returns from this function, so without a cue neither the state changes
        // nor the callback runs.
        ASSERT_FALSE(cued.isEmpty());
        path = cued;
        rear = cuedFiles.rear;
        rearOffsetMs = cuedFiles.rearOffsetMs;
        cued.clear();
        posMs = ms;
        st = EngineState::Running;
        // Called last, when the new path and position are in place and the old cue is gone, so the
        // callback may cue the following recording at once. `opens` does not count this change of
        // file.
        nextStarted();
    }
};

// No timer ever fires here; a test sees which ids are running and with what period. Starting a
// running id again replaces its period.
struct FakeClock : PlayerClockPort {
    QMap<int, int> running;  // id -> period
    void start(int id, int ms) override { running[id] = ms; }
    void stop(int id) override { running.remove(id); }
    bool isActive(int id) const override { return running.contains(id); }
};

struct FakeStorage : StorageCheck {
    // Asks the real disk, so a test can take a card away by removing its folder.
    bool folderPresent(const QString &folder) const override { return QDir(folder).exists(); }
};

// Records what the windows were told; the list follows the same mapping as the real window.
struct FakeView : PlayerViewPort {
    // An id that is absent was never told anything, which differs from one told false.
    QHash<int, bool> visible, enabled;
    QHash<int, QString> buttonText;
    QHash<int, QString> texts;
    QHash<int, QString> tips;
    QHash<int, int> sliders;
    int gauge = 0;
    bool mainVideo = false, rear = false, list = false, listEnabled = true, full = false, hasFull = true;
    bool rearMirrored = false;  // the rear title shows the mirror mark
    std::vector<int> lines;     // record index per line; empty + placeholder when emptyLine
    // Reset by showEmptyList, so it is null when the list was last shown empty.
    std::shared_ptr<const RecordingListFill::Result> listing;  // the last one shown
    int fills = 0;
    bool placeholder = false;
    int playingLine = -1, selected = -1;
    std::vector<TextTables::Msg> warnings;
    QString folderAnswer;
    // With nullopt the folder cannot be loaded; an empty vector is a folder that loads but holds
    // no recordings.
    std::optional<std::vector<RecordingRecord>> loadAnswer;
    int cameraSwitches = 0;
    QString memoToSave;
    bool saveOnEdit = false;
    std::vector<bool> memoSaves;  // what the save answered, per OK
    QStringList notices;
    bool graphVisible = true;  // a child window shows with its parent until told otherwise

    // Gives an empty string for a field that was never set.
    QString text(Text t) const { return texts.value(int(t)); }

    void setButtonVisible(int id, bool v) override { visible[id] = v; }
    void setButtonEnabled(int id, bool e) override { enabled[id] = e; }
    void setButtonText(int id, const QString &t) override { buttonText[id] = t; }
    void setText(Text field, const QString &t) override { texts[int(field)] = t; }
    void setTextTip(Text field, const QString &t) override { tips[int(field)] = t; }
    void setSliderValue(Slider s, int v) override { sliders[int(s)] = v; }
    void showSliderTip(Slider, const QString &) override {}
    void hideSliderTip(Slider) override {}
    void showGaugeFrame(int f) override { gauge = f; }
    void setCursor(Cursor) override {}
    void setMainVideoVisible(bool v) override { mainVideo = v; }
    void setListVisible(bool v) override { list = v; }
    void setListEnabled(bool e) override { listEnabled = e; }
    // Replaces the lines and the playing line together, as both come from the same result; the
    // selected line is left alone.
    void fillList(std::shared_ptr<const RecordingListFill::Result> shown) override
    {
        listing = shown;
        lines = shown->playlist;
        placeholder = lines.empty();
        playingLine = shown->playlistPosition;
        ++fills;
    }
    void setPlayingLine(int line) override { playingLine = line; }
    void selectLine(int line) override { selected = line; }
    // Not counted in `fills`, and the playing line goes back to -1.
    void showEmptyList() override
    {
        listing.reset();
        lines.clear();
        placeholder = true;
        playingLine = -1;
    }
    void setRearVisible(bool v) override { rear = v; }
    void setRearMirrorMark(bool m) override { rearMirrored = m; }
    bool hasFullScreen() const override { return hasFull; }
    bool fullScreenVisible() const override { return full; }
    void setFullScreenVisible(bool v) override { full = v; }
    void switchFullScreenCamera() override { ++cameraSwitches; }
    void warn(TextTables::Msg m) override { warnings.push_back(m); }
    void notice(TextTables::Msg m, const QString &detail) override
    {
        // Kept as "text|detail" in the wording of text table 1, whichever table the player itself
        // was given.
        notices << TextTables(1).text(m) + QLatin1Char('|') + detail;
    }
    QString chooseFolder(const QString &, const QString &) override { return folderAnswer; }
    std::optional<LoadedFolder> loadFolder(const QString &) override
    {
        if (!loadAnswer)
            return std::nullopt;
        return LoadedFolder{*loadAnswer, nullptr};
    }
    void editMemo(const QString &, const std::function<bool(const QString &)> &save) override
    {
        // The save runs before editMemo returns, as if OK had been pressed; with saveOnEdit off
        // the memo closes without saving.
        if (saveOnEdit)
            memoSaves.push_back(save(memoToSave));
    }
    void showAbout() override {}
    std::function<void()> onSettings;
    void showSettings() override
    {
        // Runs while the settings call is still in progress, so a test can change things as a user
        // would in the open window.
        if (onSettings)
            onSettings();
    }
    void minimise() override {}

    int graphLoads = 0, graphUpdates = 0;
    void loadGraph() override { ++graphLoads; }
    void graphBookmarksChanged() override { ++graphUpdates; }
    void setGraphVisible(bool v) override { graphVisible = v; }
    bool playerEnabled = true;
    int completeBoxes = 0, completeAnswer = 2;
    QStringList openedFolders;
    bool fileManagerOpens = true;
    void setPlayerEnabled(bool e) override { playerEnabled = e; }
    int captureCompleteBox() override
    {
        ++completeBoxes;
        // Checked inside the call because the player may be enabled again by the time the test
        // looks.
        EXPECT_FALSE(playerEnabled) << "the box runs over a disabled player";
        return completeAnswer;
    }
    bool openInFileManager(const QString &folder) override
    {
        openedFolders << folder;
        return fileManagerOpens;
    }

    // Print: what the report map was told, the small map, the wait box and the preview.
    struct MapCall {
        bool hasTrack;
        double lat, lng;
    };
    std::vector<MapCall> reportMapCalls;
    bool smallMapHidden = false;
    int waitBoxes = 0, waitBoxesClosed = 0;
    QStringList mapPictures, previews;
    void prepareReportMap(bool hasTrack, double lat, double lng) override
    {
        reportMapCalls.push_back({hasTrack, lat, lng});
    }
    // Hide and restore share one flag, so a test that ends with it true has a map that was not
    // restored.
    void hideSmallMapForPrint() override { smallMapHidden = true; }
    void restoreSmallMapAfterPrint() override { smallMapHidden = false; }
    void showPrintWaitBox() override
    {
        ++waitBoxes;
        EXPECT_FALSE(playerEnabled) << "the wait box runs over a disabled player";
    }
    void closePrintWaitBox() override { ++waitBoxesClosed; }
    void saveReportMap(const QString &path, const std::function<void()> &done) override
    {
        mapPictures << path;
        // The picture counts as done before this call returns, so the caller's next step runs
        // nested inside it. Only the path is recorded; no file is written.
        done();
    }
    void showPrintPreview(const QString &page) override { previews << page; }

    // Clips: the band, the menu (what it offered, what the test answers) and the export window.
    std::pair<int, int> band{-1, -1};
    std::vector<ClipMenu> menus;
    // With nullopt the menu gives no command, as when it is closed without a choice.
    std::optional<ClipCommand> menuAnswer;
    bool exportAvailable = true;
    std::vector<ClipMarks> exports;
    std::function<void()> onExport;
    void setPositionBand(int from, int to) override { band = {from, to}; }
    std::optional<ClipCommand> positionMenu(const ClipMenu &offered) override
    {
        menus.push_back(offered);
        return menuAnswer;
    }
    bool canExportClip() const override { return exportAvailable; }
    void exportClip(const ClipMarks &marks) override
    {
        // Recorded before onExport runs, so the hook can already read the marks it was called for.
        exports.push_back(marks);
        if (onExport)
            onExport();
    }

    // Places: the fill's progress as told, the routes, and the search windows' answers.
    struct Progress {
        int done, total;
        bool filling;
    };
    // The whole history is kept, so its last entry is the present state; of the routes only the
    // latest is kept, with a count.
    std::vector<Progress> placesProgress;
    MapRoute route;
    int routesShown = 0;
    std::optional<PlaceMoment> findAnswer, goToAnswer;
    // One entry for each search, holding nullopt when the search was opened without a point.
    std::vector<std::optional<PlaceSearch::Point>> findPoints;
    // Holds the last call only, and nullopt stands both for no call yet and for a call without an
    // offset.
    std::optional<qint64> goToOffset;
    QDateTime goToSuggested;
    void showPlacesProgress(int done, int total, bool filling) override
    {
        placesProgress.push_back({done, total, filling});
    }
    void showMapRoute(const MapRoute &r) override
    {
        route = r;
        ++routesShown;
    }
    std::optional<PlaceMoment> findPlaces(std::optional<PlaceSearch::Point> point, const PlaceSearch::Near &,
                                          bool) override
    {
        findPoints.push_back(point);
        return findAnswer;
    }
    std::optional<PlaceMoment> goTo(const GoToTime::At &, std::optional<qint64> offset, const QDateTime &suggested,
                                    bool) override
    {
        goToOffset = offset;
        goToSuggested = suggested;
        return goToAnswer;
    }
};
