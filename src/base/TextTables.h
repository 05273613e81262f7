#pragma once

#include <QString>

#include <array>

// The program's words, one record per message with five columns: Korean, English (full),
// English (short), Chinese, Russian. The shown text is the record's entry at the language
// index chosen at start-up (0 Korean, 1 English); an empty entry shows as empty.
// Window-free; immutable tables, safe from any thread.
class TextTables {
public:
    using Record = std::array<const char8_t *, 5>;

    // Records are named after their English text; Tip* are the player controls' tool tips.
    enum Msg {
        SelectDrive,
        Open,
        Close,
        Camera1,
        Camera2,
        LoadingFile,
        NoRecordings,
        CloseProgram,
        CreateBookmark,
        RemoveBookmark,
        CharacterLimited,
        CaptureComplete,
        PreparingPrint,
        FileNotAvailable,
        DiskRemoved,
        PlaybackFailed,
        Memo,
        TotalMileage,
        AveMaxSpeed,
        Speed,
        Impact,
        Ok,
        Cancel,
        Yes,
        No,
        Hours,
        Minutes,
        Seconds,
        ScreenToggleZoom,
        TipSelectFolder,
        TipMap,
        TipCapture,
        TipPrint,
        TipFullScreen,
        TipConfiguration,
        TipMinimize,
        TipTerminate,
        TipSortDescending,
        TipSortAscending,
        TipMemo,
        TipSlow,
        TipNormal,
        TipFast,
        TipPrevFile,
        TipPrevBookmark,
        TipBack5,
        TipPause,
        TipPlay,
        TipForward5,
        TipNextBookmark,
        TipNextFile,
        TipMuteOn,
        TipMuteOff,
        TipVolume,
        TipConstant,
        TipEvent,
        TipParking,
        TipBrightness,
        TipVideoFile,
        TipPlayTime,
        KindNormal,
        KindEvent,
        KindParking,
        FullScreenHelp,
        CameraClock,  // "Camera clock: UTC%1", %1 the zone as +09:00
        ClockFast,    // "%1 s fast"
        ClockSlow,    // "%1 s slow"
        CaptureFailed,
        ReportFailed,
        MemoNotSaved,
        BookmarkNotSaved,
        BookmarkNotRemoved,
        PdfFailed,
        CaptureFolderAt,  // over the capture folder's path
        DriveFigures,     // "Drive : %1 %2", the drive's distance and average/top speed texts
        PlacesIndexing,   // "Indexing places… %1/%2"
        PlacesStop,
        FindHere,
        PointLabel,
        RadiusLabel,
        FindButton,
        PlayButton,
        ColumnRecording,
        ColumnSecond,
        ColumnTime,
        ColumnSpeed,
        ResultsIncomplete,
        NothingNear,
        FoundMoments,  // "Moments found: %1"
        BadPoint,
        GoToTitle,
        DateTimeLabel,
        CameraClockChoice,
        UtcChoice,
        BadDateTime,
        NoClockOffset,
        NoPlacesYet,
        NearestMoment,  // %1 the nearest moment
        WholeCard,
        DriveEvents,    // "E%1" in a drive's header: its event recordings
        DriveParkings,  // "P%1": its parking recordings
        MsgCount
    };

    explicit TextTables(int languageIndex = 1) : m_languageIndex(languageIndex) {}
    int languageIndex() const { return m_languageIndex; }
    void setLanguageIndex(int index) { m_languageIndex = index; }

    QString text(Msg msg) const { return entry(record(msg), m_languageIndex); }
    static const Record &record(Msg msg);
    // Entry `column` of a record; out-of-range columns are empty.
    static QString entry(const Record &record, int column);

private:
    int m_languageIndex = 1;
};
