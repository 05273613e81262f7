#pragma once

#include "PlaceSearch.h"
#include "PlacesDialogBase.h"
#include "TextTables.h"

#include <optional>
#include <vector>

class CSkinStatic;
class CxSkinButton;
class QLineEdit;
class QTreeWidget;

// "Find recordings here": the point (latitude, longitude) and the radius (100 m unless changed),
// Find, and the moments the car passed within it across the card: recording, second, camera
// time, speed. A double-click or Enter on a moment (or Play) closes the window with it chosen.
// The search runs on the UI thread over the place cache's reading connection (an R*Tree box
// query: milliseconds). `incomplete`: the cache is still filling, and the window says so.
class CFindPlacesDlg : public PlacesDialogBase {
    Q_OBJECT

public:
    struct Choice {
        QString recording;
        int second = 0;
    };

    CFindPlacesDlg(QWidget *owner, const TextTables &texts, PlaceSearch::Near near, bool incomplete,
                   std::optional<PlaceSearch::Point> point = std::nullopt);

    // Searches at the point and radius the fields hold; false (and said so) when they are not valid.
    bool search();
    const std::vector<PlaceSearch::Row> &rows() const { return m_rows; }
    QString status() const;
    QLineEdit *pointField() const { return m_point; }
    QLineEdit *radiusField() const { return m_radius; }
    QTreeWidget *results() const { return m_results; }
    // The moment chosen (after the window closed with one).
    const std::optional<Choice> &chosen() const { return m_chosen; }
    // Closes the window with the moment of row `row` chosen; false for no such row.
    bool choose(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    const TextTables &m_texts;
    PlaceSearch::Near m_near;
    bool m_incomplete;
    QLineEdit *m_point;
    QLineEdit *m_radius;
    CSkinStatic *m_status;
    QTreeWidget *m_results;
    std::vector<PlaceSearch::Row> m_rows;
    std::optional<Choice> m_chosen;
};
