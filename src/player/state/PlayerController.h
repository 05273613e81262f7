#pragma once

#include "CaptureAndPrint.h"
#include "ClipMarking.h"
#include "FolderPlayList.h"
#include "PlaybackKeys.h"
#include "PlayerEngines.h"
#include "PlayerIds.h"
#include "PlayerRules.h"
#include "PositionBar.h"
#include "RecordingNotes.h"
#include "RecordingRecord.h"
#include "SoundAndPicture.h"
#include "TelemetryTrack.h"
#include "TextTables.h"
#include "TripReadout.h"
#include "WorkerThread.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AppSettings;
class CIniFile;
class PlayerClockPort;
class PlayerEnginePort;
class PlayerViewPort;
class StorageCheck;

// The player's state and rules: modes and what they enable, opening recordings from the play
// list, the main tick, transport and view commands, the position/volume/brightness sliders,
// the wheel and keys, the folder choice and the pulled-card check; the recording's bookmarks and
// memo are its RecordingNotes, which it loads and writes through.
// It talks to engines, windows and timers only through its ports, so it runs without a screen.
// Every method runs on the UI thread (onTimer too). One job runs beside it: while the engine
// opens a recording, m_reader loads the notes and builds the track (see the fields' labels).
class PlayerController {
public:
    using Mode = PlayerRules::Mode;
    using Key = PlaybackKeys::Key;
    using WheelTarget = SoundAndPicture::WheelTarget;
    using Timer = PlayerIds::Timer;
    using enum PlayerIds::Timer;

    struct Ports {
        PlayerViewPort *view = nullptr;
        PlayerClockPort *clock = nullptr;
        PlayerEnginePort *mainEngine = nullptr;
        PlayerEnginePort *fullScreenEngine = nullptr;  // may be null
        StorageCheck *storage = nullptr;               // null: the file system is asked
        // Builds the track of a recording file (TrackFileLoader::load in the program). Called on
        // m_reader, on a copy, so it must not touch the UI thread's state.
        std::function<bool(const QString &path, TelemetryTrack &track)> loadTrack;
    };

    PlayerController(const Ports &ports, const TextTables &texts, AppSettings &settings, CIniFile *ini);
    ~PlayerController();
    PlayerController(const PlayerController &) = delete;
    PlayerController &operator=(const PlayerController &) = delete;

    // Start-up: the settings' values and the Empty mode.
    void start();

    // Folder choice: the dialog (folder command) or a folder given at start.
    void folderCommand();
    // The map button (1004): flips mapVisible and shows or hides the active map.
    void mapCommand();
    void openFolder(const QString &folder);

    // Play list.
    void playListItem(int line);
    void selectListItem(int line);
    void listEnter(int selectedLine);
    // A drive's header: Enter (or a double click) plays the drive from its first listed
    // recording; its mark (or Left and Right) collapses or opens it.
    void playDrive(int drive);
    void collapseDrive(int drive, bool collapsed) { m_list.setCollapsed(drive, collapsed); }
    // Lengths and distances learnt for the folder's recordings (FolderPlayList's).
    void setRecordingFacts(std::vector<float> seconds, std::vector<float> meters)
    {
        m_list.setRecordingFacts(std::move(seconds), std::move(meters));
    }

    // Transport and view commands.
    void play();
    void pause();
    void stop();
    void previousStep();
    void nextStep();
    void previousFile();
    void nextFile();
    void seekAndPause(int second);
    // Rate and sound: SoundAndPicture's.
    void slower() { m_sound.slower(); }
    void faster() { m_sound.faster(); }
    void normalSpeed() { m_sound.normalSpeed(); }
    void mute() { m_sound.mute(); }
    void soundOn() { m_sound.soundOn(); }
    void fullScreenCommand();
    void mirrorToggle(int camera);
    void kindFilter(RecordingKind kind, bool on);
    void sortCommand();
    void aboutCommand();
    void settingsCommand();
    void minimiseCommand();
    void memoCommand();
    void setBusy(bool busy, int clearAfterMs = 0) { m_capturePrint.setBusy(busy, clearAfterMs); }
    // The capture button (1005): front and rear pictures into the capture folder.
    void captureCommand();
    void setCaptureFolder(const QString &folder) { m_capturePrint.setCaptureFolder(folder); }
    const QString &captureFolder() const { return m_capturePrint.captureFolder(); }
    // The print button (1010): the report of this moment in the temporary folder, then its
    // print preview (timers 9 and 7 carry it on; `busy` for 6 s; playback stays paused).
    void printCommand();
    // Where the report's files go (the private temporary folder, with a trailing '/').
    void setReportFolder(const QString &folder) { m_capturePrint.setReportFolder(folder); }
    int printSecond() const { return m_capturePrint.printSecond(); }

    // Bookmarks and memo. Each write names the recording its strip or memo box was made for
    // (openPath() then); RecordingNotes says what is written and what is told.
    void previousBookmark();
    void nextBookmark();
    bool addBookmark(const QString &recording, int second)
    {
        return m_notes.addBookmark(recording, openPath(), second);
    }
    bool removeBookmark(const QString &recording, int second)
    {
        return m_notes.removeBookmark(recording, openPath(), second);
    }
    bool saveMemo(const QString &recording, const QString &text)
    {
        return m_notes.saveMemo(recording, openPath(), text);
    }

    // Clip marks: the start or end at the position of the open recording (nothing when none is
    // open), both cleared, the export window over them (when both are set in order and the window
    // can export), and the position bar's menu of the four (right button).
    void markStart();
    void markEnd();
    void clearMarks();
    void exportClipCommand();
    void positionMenu();
    const ClipMarks &clipMarks() const { return m_marking.marks(); }

    // Keys and wheel: true when consumed.
    bool keyPressed(Key key);
    bool wheel(int delta) { return m_sound.wheel(delta); }

    // Sliders (x: offset inside the slider; `inside`: the mouse lies on the player window).
    QString positionHover(int x) const { return m_position.hoverText(x); }
    void positionClick(int x, bool inside);
    void positionDragMove(int x, bool inside);
    void positionDragEnd();
    void volumeChanged(int value) { m_sound.volumeChanged(value); }
    void brightnessChanged(int value) { m_sound.brightnessChanged(value); }

    void onTimer(int id);

    // State, read by the windows and tests.
    Mode mode() const { return m_mode; }
    const QString &recordingFolder() const { return m_list.folder(); }
    const std::vector<RecordingRecord> &recordings() const { return m_list.recordings(); }
    const std::vector<int> &playlist() const { return m_list.lines(); }
    const RecordingListFill::Result &listing() const { return m_list.listing(); }
    int playlistPosition() const { return m_list.line(); }
    int currentRecording() const { return m_list.recording(); }
    int currentSecond() const { return m_currentSecond; }
    int durationSeconds() const { return m_durationSeconds; }
    int rateIndex() const { return m_sound.rateIndex(); }
    int volume() const { return m_sound.volume(); }
    int brightness() const { return m_sound.brightness(); }
    bool mirrorCam1() const { return m_sound.mirrorCam1(); }
    bool mirrorCam2() const { return m_sound.mirrorCam2(); }
    bool soundOnShown() const { return m_sound.soundShown(); }
    int outputLevel() const { return m_engines.outputLevel(); }
    bool busy() const { return m_capturePrint.busy(); }
    bool positionDragging() const { return m_position.dragging(); }
    int dragTargetSecond() const { return m_position.dragTarget(); }
    int sliderThumbPixel() const { return m_position.thumb(); }
    int shownGaugeFrame() const { return m_readout.gaugeFrame(); }
    WheelTarget wheelTarget() const { return m_sound.wheelTarget(); }
    bool pauseShown() const { return m_pauseShown; }
    bool ascending() const { return m_list.ascending(); }
    const FolderPlayList::Filter &filters() const { return m_list.filter(); }
    const std::vector<std::uint8_t> &bookmarkFlags() const { return m_notes.bookmarkFlags(); }
    const QString &memo() const { return m_notes.memo(); }
    const TelemetryTrack &track() const { return m_track; }
    const SliderPixelTable &sliderPixels() const { return m_position.pixels(); }
    int videoChannels() const { return m_videoChannels; }
    PlayerRules::Enabling enabling() const { return m_enabling; }
    QString recordingPath(int recording) const { return m_list.path(recording); }
    // The recording open in the engine (playing or paused); empty when none.
    QString openPath() const;

    // Position source: the full-screen engine while its window shows, else the main engine.
    int positionMs() const { return m_engines.positionMs(); }
    // A recording is open in the main engine (playing or paused).
    bool engineOpen() const;

private:
    void setMode(Mode mode);
    void applyEnabling();
    void resetTexts();
    bool openRecording();
    // Nothing plays and no line is marked: the list waits for a choice.
    void backToListing();
    // The notes and the slider's pixels of the opened recording.
    void showIndex(const RecordingIndex::LoadResult &loaded);
    // A modal window (about box, settings editor) shown over a paused player.
    void aroundModalWindow(const std::function<void()> &show);
    // Runs `work` paused, playing again after it if the player was playing.
    void pausedWhile(const std::function<void()> &work);
    void showStatistics();
    void cardGone();
    void mainTick();
    void moveTo(int second);  // seek, thumb, timer 1, time text
    void moveMapsTo(int second);
    // Enter on the playing recording: full screen, or there the other camera.
    void enterOnPicture();
    // The recording on show and its second, for a capture or a report.
    CaptureAndPrint::Moment captureMoment() const;
    void setPauseShown(bool pauseShown);
    // The mark at the position of the open recording.
    ClipMark markHere() const;

    // UI thread only, except where a field says otherwise.
    Ports m_ports;
    PlayerViewPort &m_view;
    PlayerClockPort &m_clock;
    PlayerEngines m_engines;
    SoundAndPicture m_sound;
    TripReadout m_readout;
    std::unique_ptr<StorageCheck> m_ownStorage;
    StorageCheck *m_storage;
    const TextTables &m_texts;
    AppSettings &m_settings;
    CIniFile *m_ini;

    FolderPlayList m_list{m_view};
    Mode m_mode = Mode::Empty;
    int m_currentSecond = 0;
    int m_durationSeconds = -1;
    PositionBar m_position;
    ClipMarking m_marking{m_view};
    bool m_pauseShown = true;
    int m_videoChannels = 0;
    // The track m_reader builds is moved in once its job is done.
    TelemetryTrack m_track;
    // Loaded on m_reader while openRecording() opens the engine: from posting that job until
    // taking its result (or waiting for it) the UI thread leaves it alone. UI thread otherwise.
    RecordingNotes m_notes{m_view};
    PlayerRules::Enabling m_enabling;
    CaptureAndPrint m_capturePrint;
    // Reads the track and the index while the engine opens. Last: its jobs use the members
    // above, and its destructor waits for them.
    WorkerThread m_reader;
};
