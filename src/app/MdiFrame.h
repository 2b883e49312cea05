#pragma once

#include <QMdiArea>
#include <QPixmap>

class QMdiSubWindow;

// The main window's client area: green, with the background picture at the top left,
// holding the task windows. Besides the cascade of its own it tiles side by side, one
// above the other, and lines up minimised windows along the bottom.
class MdiFrame : public QMdiArea
{
    Q_OBJECT
public:
    explicit MdiFrame(QWidget *parent = nullptr);

    void SetPicture(const QPixmap &picture);
    const QPixmap &Picture() const { return m_picture; }

    // Shows a task window in the frame, or brings it to the front when it is already there.
    QMdiSubWindow *ShowChild(QWidget *window);
    QMdiSubWindow *SubWindowOf(const QWidget *window) const;

    void Cascade();
    void TileVertically();      // side by side
    void TileHorizontally();    // one above the other
    void ArrangeIcons();        // minimised windows in a row along the bottom

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QMdiSubWindow *> OpenWindows() const;   // visible and not minimised
    QList<QMdiSubWindow *> IconicWindows() const; // visible and minimised
    int IconRowHeight() const;
    void Tile(bool sideBySide);

    QPixmap m_picture;
};
