/*
 * Keeps the path of the help page and shows that page in one reusable window. Open takes the path
 * from Get, stops with a message when no such file exists, then builds the window or reuses the
 * one still alive and puts the focus in its search box. The window loads its page when it is
 * built, and its search runs from the text cursor and wraps round at either end.
 */
#include "app/HelpFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/modGlobal.h"

namespace HelpFile {

namespace {
QString g_file;
// Goes null by itself when the window is destroyed, so the next Open builds a new one instead of
// using a dead pointer.
QPointer<frmHelp> g_window;
}

void Set(const QString &file)
{
    g_file = file;
}

QString Get()
{
    return g_file.isEmpty() ? modGlobal::InstallPath(QStringLiteral("Help/turfwise help.html")) : g_file;
}

QWidget *Open()
{
    const QString file = Get();
    if (!QFileInfo(file).isFile()) {
        ShowMessage(nullptr,
                    QStringLiteral("The help file was not found: ") + QDir::toNativeSeparators(file)
                        + QStringLiteral("\n\nRun the setup again to put it back. "),
                    MsgIcon::Exclamation);
        return nullptr;
    }
    // A window that is still open keeps the page it was built with, even if Set has noted another
    // file since.
    if (!g_window)
        g_window = new frmHelp(file);
    modGlobal::ShowChildWindow(g_window);
    g_window->SearchBox()->setFocus(Qt::OtherFocusReason);
    return g_window;
}

} // namespace HelpFile

frmHelp::frmHelp(const QString &file, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Help"));

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_search->setPlaceholderText(QStringLiteral("Word to find"));
    auto *caption = TaskWindowFrame::Caption(this, QStringLiteral("lblSearch"), QStringLiteral("&Find"), m_search);
    QPushButton *next = TaskWindowFrame::Button(this, QStringLiteral("cmdFindNext"), QStringLiteral("Find &Next"));
    QPushButton *previous =
        TaskWindowFrame::Button(this, QStringLiteral("cmdFindPrevious"), QStringLiteral("Find &Previous"));

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    // Links within the page move through it; a link to the web goes to the browser.
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({QFileInfo(file).absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(file));

    auto *top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(m_search, 1);
    top->addWidget(next);
    top->addWidget(previous);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_browser, 1);

    connect(m_search, &QLineEdit::returnPressed, this, [this] { Find(); });
    // clicked passes a checked flag; the lambda keeps it from landing in Find's backward
    // parameter.
    connect(next, &QPushButton::clicked, this, [this] { Find(); });
    connect(previous, &QPushButton::clicked, this, [this] { Find(true); });
}

bool frmHelp::Find(bool backward)
{
    const QString text = m_search->text().trimmed();
    if (text.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // The search starts at the text cursor and selects what it finds, so repeated calls step from
    // match to match.
    if (m_browser->find(text, flags))
        return true;
    // Round again from the other end.
    QTextCursor cursor = m_browser->textCursor();
    // With the only match above the cursor, a forward search fails, restarts at the top and finds
    // it. When the word is nowhere in the page, the cursor is left at that end.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_browser->setTextCursor(cursor);
    return m_browser->find(text, flags);
}
