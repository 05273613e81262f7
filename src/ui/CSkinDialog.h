#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>

class CSkinStatic;
class WindowDragger;

// Common ground of the skinned modal boxes: a frameless box of the size of its background
// picture with the product logo on it, centred over its owner (the player) by the owner's
// nominal 1024x600 size, draggable by any point of its surface, and keeping its owner
// disabled while it is up. UI thread only.
class CSkinDialog : public QDialog {
    Q_OBJECT

public:
    explicit CSkinDialog(QWidget *owner);
    ~CSkinDialog() override;

    QWidget *owner() const { return m_owner; }
    void setBackgroundBitmap(int id);
    int backgroundBitmap() const { return m_background; }
    void setLogoPosition(QPoint position)
    {
        m_logoPosition = position;
        update();
    }
    QPoint logoPosition() const { return m_logoPosition; }
    // Enable the owner again when the box goes away (default on).
    void setReenableOwner(bool on) { m_reenableOwner = on; }
    bool reenableOwner() const { return m_reenableOwner; }
    // Where the box goes when shown: its top-left for a box centred over the owner.
    QPoint centredPosition(QSize box) const;

    static constexpr int kOwnerWidth = 1024;
    static constexpr int kOwnerHeight = 600;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void disableOwner();
    void restoreOwner();
    WindowDragger *dragger() const { return m_dragger; }
    // A caption on the panel (13 px bold, left and centred in height) that drags the box like
    // the rest of its surface.
    CSkinStatic *panelLabel(const QString &text, const QRect &geometry, const QColor &colour);

private:
    QPointer<QWidget> m_owner;
    int m_background = 0;
    QPoint m_logoPosition{5, 5};
    bool m_reenableOwner = true;
    bool m_ownerRestored = false;
    WindowDragger *m_dragger = nullptr;
};
