#pragma once

#include <QString>

#include <vector>

// The part of one recording a clip takes, in seconds from that recording's own start.
struct ClipPiece {
    ClipPiece() = default;
    ClipPiece(const QString &file, double fromSecond, double toSecond) : path(file), from(fromSecond), to(toSecond) {}

    QString path;
    double from = 0;
    double to = 0;
    // For cameras that write each camera to a file of its own: the rear's file ("" without one)
    // and its start minus the front's in seconds as the names tell (the writers align by the
    // files' own start times where those agree, as the player does).
    QString rear;
    int rearOffsetSeconds = 0;
};

// A stretch of one drive: its pieces in time order, the first from the start mark, the last to
// the end mark, those between whole. A value; any thread.
struct ClipSpan {
    std::vector<ClipPiece> pieces;

    bool isEmpty() const { return pieces.empty() || seconds() <= 0; }
    double seconds() const
    {
        double total = 0;
        for (const ClipPiece &piece : pieces)
            total += piece.to - piece.from;
        return total;
    }
};
