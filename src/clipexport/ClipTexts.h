#pragma once

#include "ClipResult.h"

#include <QString>

// The clip export's words, in Korean (language index 0) and English (any other index): the
// position bar's menu, the messages of the export and its faults, and the caption band's "No
// GPS". Add a word by adding a name and its row together. Immutable; any thread.
class ClipTexts {
public:
    enum Word {
        MarkStart,         // "Mark start"
        MarkEnd,           // "Mark end"
        ClearMarks,        // "Clear marks"
        ExportClip,        // "Export clip…"
        NoGps,             // "No GPS", in the caption band without a fix
        ClipSaved,         // "The clip is saved."
        MarksNotOneDrive,  // "The marks are not in one drive."
        Cancelled,
        BadSpan,
        CannotRead,
        SourceChanged,
        CannotWrite,
        DiskFull,
        CodecsDiffer,
        // the export window
        ExportTitle,        // "Export clip"
        SaveTo,             // "Save to"
        ClipMode,           // "Mode"
        OriginalQuality,    // "Original quality"
        ForSharing,         // "For sharing"
        EvidencePackCheck,  // "Evidence pack"
        ExportButton,       // "Export"
        TimeLeft,           // "%1 left"
        ChooseDestination,  // the folder dialog's title
        ClipExists,
        WordCount
    };

    static QString text(Word word, int languageIndex);
    // The message of an export that stopped with `error` (empty for None).
    static QString message(ClipError error, int languageIndex);
};
