#pragma once

#include <QColor>
#include <QWidget>

class QPlainTextEdit;

// A framed multi-line text field: a border drawn in two colours around a plain edit that
// accepts Enter. Its edit's news reaches the owner as signals carrying the frame's id.
// UI thread only.
class CSkinEdit : public QWidget {
    Q_OBJECT

public:
    enum Alignment { Left = 0, Centre = 1, Right = 2 };

    explicit CSkinEdit(QWidget *parent = nullptr, int controlId = 0, int fontHeight = 12, bool bold = false,
                       Alignment alignment = Left);

    int controlId() const { return m_controlId; }
    void setText(const QString &text);
    QString text() const;
    void setTextColour(const QColor &colour);
    void setBackgroundColour(const QColor &colour);
    void setBorderWidth(int width);
    void setReadOnly(bool readOnly);
    // Characters the field takes at most (0 = no limit); reaching it sends textLimitReached.
    void setMaxLength(int characters) { m_maxLength = characters; }
    void focusEdit();
    QPlainTextEdit *edit() const { return m_edit; }

signals:
    void focusGained(int controlId);
    void focusLost(int controlId);
    void textChanged(int controlId);
    void textLimitReached(int controlId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyColours();
    void onEditChanged();

    int m_controlId = 0;
    Alignment m_alignment = Left;
    QColor m_textColour{8, 3, 69};
    QColor m_background{Qt::white};
    QColor m_lightBorder{78, 121, 164};
    QColor m_darkBorder{192, 195, 200};
    int m_borderWidth = 0;
    int m_maxLength = 0;
    bool m_trimming = false;
    QPlainTextEdit *m_edit = nullptr;  // child id 1002
};
