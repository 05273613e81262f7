#pragma once

#include <QString>

// The recording list at scale: a card of `folders` x `perFolder` one-minute recordings (names
// only: hard links to a few small recordings of the sample generator, at most 60,000 links
// each) made in a temporary folder and removed afterwards, opened in the real player window.
// list_s: from opening the folder to the list shown; max_ui_gap_ms: the longest pause of the UI
// thread's event loop meanwhile; list_rss_mb: this process's resident memory once listed.
// Needs a QApplication; runs on the UI thread.
class ListFigures {
public:
    struct Figures {
        bool ok = false;
        QString error;
        double listSeconds = 0;
        double maxUiGapMs = 0;
        double rssMb = 0;
        int recordings = 0;
        int rows = 0;
    };

    static Figures measure(int folders = 1000, int perFolder = 1000);
};
