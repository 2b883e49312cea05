#pragma once

#include "app/conventions/TaskWindow.h"

#include <QList>

#include "exchange/Backups.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// Restore From Backup: the backup copies with their date, size, what they hold and their
// check; a damaged copy cannot be chosen. Restoring asks first, needs every other task
// window closed, saves the current database as a dated copy, puts the chosen copy in its
// place and opens it.
class frmRestore : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmRestore(QWidget *parent = nullptr);
    bool Load() override;

    QTreeWidget *lvBackups = nullptr;
    QPushButton *cmdRestore = nullptr;
    QPushButton *cmdExit = nullptr;

    // Restores the chosen copy (the list's current row); false when refused or answered No.
    bool RestoreChosen();

protected:
    QWidget *FirstField() const override;

private:
    void Fill();
    QList<Backups::Entry> m_entries;
    QLabel *lblNote = nullptr;
};
