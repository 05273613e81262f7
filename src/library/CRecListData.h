#pragma once

#include <QString>

// One accepted file found by the folder walk, in file-system enumeration order.
struct CRecListData {
    QString subFolder;  // "" for the recording folder, else e.g. "DCIM/100REC" (no leading/trailing '/')
    QString fileName;   // with its extension
};
