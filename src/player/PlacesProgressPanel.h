#pragma once

#include <QWidget>

class CSkinStatic;
class CxSkinButton;
class TextTables;

// "Indexing places… 120/840" over the top of the player's picture while the card's place cache
// fills, with a small button that stops the fill. Hidden otherwise. UI thread only.
class PlacesProgressPanel : public QWidget {
    Q_OBJECT

public:
    PlacesProgressPanel(QWidget *player, const TextTables &texts, QRect place);

    // Shown with done of total while `filling`, hidden after.
    void showProgress(int done, int total, bool filling);
    QString text() const;
    CxSkinButton *stopButton() const { return m_stop; }

signals:
    void stopRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const TextTables &m_texts;
    CSkinStatic *m_label;
    CxSkinButton *m_stop;
};
