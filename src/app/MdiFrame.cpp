/*
 * Holds task windows as MDI subwindows over a painted background and lays them out. ShowChild
 * wraps a widget in a subwindow the first time and finds that wrapper again later, so a widget
 * gets one frame while it is open. Tiling works on the visible windows that are not minimised and
 * leaves room at the bottom for the minimised ones, which ArrangeIcons lines up there.
 */
#include "app/MdiFrame.h"

#include <QMdiSubWindow>

#include "app/conventions/TaskWindowFrame.h"
#include <QPainter>
#include <QPaintEvent>

MdiFrame::MdiFrame(QWidget *parent)
    : QMdiArea(parent)
{
    setObjectName(QStringLiteral("mdiArea"));
    setBackground(QColor(0, 192, 0));
    // The cascade lays the windows out in this order: the window last brought to the
    // front comes last, on top at the bottom right, so every title bar stays in sight.
    setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

void MdiFrame::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    // The picture is drawn on the viewport, so it is the viewport that must be repainted.
    viewport()->update();
}

QMdiSubWindow *MdiFrame::SubWindowOf(const QWidget *window) const
{
    if (!window)
        return nullptr;
    for (QMdiSubWindow *sub : subWindowList())
        if (sub->widget() == window)
            return sub;
    return nullptr;
}

QMdiSubWindow *MdiFrame::ShowChild(QWidget *window)
{
    if (!window)
        return nullptr;
    QMdiSubWindow *sub = SubWindowOf(window);
    if (!sub) {
        sub = new QMdiSubWindow;
        // Closing the frame deletes it together with the task widget inside, so a pointer to that
        // widget is dead afterwards and ShowChild needs a new one.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // Task windows have a fixed border and no maximise button.
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        // The subwindow becomes the widget's parent and owns it from here on.
        sub->setWidget(window);
        sub->setWindowIcon(window->windowIcon());
        // Minimised, a window's caption is cut to its first letters: the task goes first
        // then. Its own caption is left as it is.
        connect(sub, &QMdiSubWindow::windowStateChanged, sub,
                [sub](Qt::WindowStates, Qt::WindowStates now) {
                    if (QWidget *inner = sub->widget())
                        sub->setWindowTitle(now & Qt::WindowMinimized ? TaskWindowFrame::MinimisedCaption(inner)
                                                                      : inner->windowTitle());
                });
        addSubWindow(sub);
        sub->adjustSize();
    }
    // A plain show would leave a minimised window minimised.
    if (sub->isMinimized())
        sub->showNormal();
    else
        sub->show();
    sub->raise();
    setActiveSubWindow(sub);
    return sub;
}

void MdiFrame::Cascade()
{
    cascadeSubWindows();
}

QList<QMdiSubWindow *> MdiFrame::OpenWindows() const
{
    QList<QMdiSubWindow *> open;
    // Creation order keeps a window's place in the tiling the same whichever window was last
    // active.
    for (QMdiSubWindow *sub : subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            open << sub;
    return open;
}

QList<QMdiSubWindow *> MdiFrame::IconicWindows() const
{
    QList<QMdiSubWindow *> iconic;
    for (QMdiSubWindow *sub : subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && sub->isMinimized())
            iconic << sub;
    return iconic;
}

int MdiFrame::IconRowHeight() const
{
    int height = 0;
    for (QMdiSubWindow *sub : IconicWindows())
        height = qMax(height, sub->height());
    return height;
}

void MdiFrame::Tile(bool sideBySide)
{
    const QList<QMdiSubWindow *> windows = OpenWindows();
    if (windows.isEmpty())
        return;
    // Minimised windows keep their row along the bottom.
    QRect area = viewport()->rect();
    // Takes the icon row off the height: in a viewport 600 high with icons 30 high, bottom goes
    // from 599 to 569, leaving 570 rows of pixels.
    area.setBottom(area.bottom() - IconRowHeight());
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        QRect cell;
        if (sideBySide) {
            // Both edges come from the same formula, so neighbours meet without gaps and the
            // rounding is spread out: 1000 pixels for three windows gives edges 0, 333, 666 and
            // 1000.
            const int left = area.left() + area.width() * i / count;
            const int right = area.left() + area.width() * (i + 1) / count;
            cell = QRect(left, area.top(), right - left, area.height());
        } else {
            const int top = area.top() + area.height() * i / count;
            const int bottom = area.top() + area.height() * (i + 1) / count;
            cell = QRect(area.left(), top, area.width(), bottom - top);
        }
        windows[i]->setGeometry(cell);
    }
}

void MdiFrame::TileVertically()
{
    Tile(true);
}

void MdiFrame::TileHorizontally()
{
    Tile(false);
}

void MdiFrame::ArrangeIcons()
{
    const QRect area = viewport()->rect();
    int x = area.left();
    // y is the lower edge of the current row, one past its last pixel, because QRect::bottom is
    // the last pixel itself.
    int y = area.bottom() + 1;
    int rowHeight = 0;
    bool firstInRow = true;
    for (QMdiSubWindow *sub : IconicWindows()) {
        const QSize size = sub->size();
        // In an area 500 wide with icons 160 wide, three fit and the fourth would reach 640, so it
        // wraps. The first window of a row is placed even when it is wider than the area.
        if (!firstInRow && x + size.width() > area.right() + 1) {
            // The row is full: the next row goes above it.
            y -= rowHeight;
            x = area.left();
            rowHeight = 0;
            firstInRow = true;
        }
        if (firstInRow)
            rowHeight = size.height();
        rowHeight = qMax(rowHeight, size.height());
        // Windows of different heights in a row share its lower edge.
        sub->move(x, y - size.height());
        x += size.width();
        firstInRow = false;
    }
}

void MdiFrame::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    if (m_picture.isNull())
        return;
    // The base class has painted the background by now; drawing the picture earlier would let it
    // be covered.
    QPainter painter(viewport());
    painter.drawPixmap(0, 0, m_picture);
}
