#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

enum class ReportId;

#include "app/RecordChecks.h"

class MdiFrame;
class QAction;
class QMenu;

// The program's frame: the menu that reaches every task, and the client area in which
// the task windows open.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The load handler: caption, icon, picture, a fresh store. Runs once, before showing.
    void Load();

    MdiFrame *mdiArea() const { return m_mdi; }
    QAction *Action(const QString &name) const;

    // Rebuilds the list of open child windows at the end of the Window menu (also done
    // each time the menu opens).
    void RefreshWindowList();

signals:
    // The main window has closed with all its child windows: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenu();
    QMenu *AddMenu(const QString &name, const QString &title,
                   const QList<QPair<QString, QString>> &items);
    void Connect(const QString &name, const std::function<void()> &command);

    // Shows the command's task window (or brings the open one to the front) and cascades.
    void OpenTask(const QString &command, const std::function<QWidget *()> &factory);
    void OpenReportCommand(ReportId id, RecordChecks::Check check, const QString &warning);
    void ShowAbout();
    void ShowHelp();

    MdiFrame *m_mdi = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QPointer<QWidget>> m_open;
};
