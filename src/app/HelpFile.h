#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QTextBrowser;

// The program's help file, noted at start-up and opened by the Help menu.
namespace HelpFile {
void Set(const QString &file);
QString Get();          // the noted file, or Help/turfwise help.html under the installation folder
// Shows the help page in the program's own help window (no browser needed), or brings the
// open one to the front. A missing page is said, never passed over. Returns the window,
// nullptr when the page could not be shown.
QWidget *Open();
} // namespace HelpFile

// The help page in a window of the program's own: the page with its links, and a search
// box that finds the next (Enter, Find Next) or previous (Find Previous) place a word appears.
class frmHelp : public QWidget
{
    Q_OBJECT
public:
    explicit frmHelp(const QString &file, QWidget *parent = nullptr);
    QTextBrowser *Browser() const { return m_browser; }
    QLineEdit *SearchBox() const { return m_search; }
    // Finds the search box's text after (or before) the current place, from the top (or
    // bottom) again when it runs off the end; false when the page does not hold it.
    bool Find(bool backward = false);
    // Room to read the page: the frame sizes its windows to their size hint.
    QSize sizeHint() const override { return QSize(760, 560); }

private:
    QTextBrowser *m_browser = nullptr;
    QLineEdit *m_search = nullptr;
};
