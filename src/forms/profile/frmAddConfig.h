#pragma once

#include <QDialog>

class ProfileEditor;
class QLabel;
class QPushButton;

// The first-run business profile: shown by start-up when no profile exists. It closes
// after a successful save; any other way out asks whether to quit the program.
class frmAddConfig : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddConfig(QWidget *parent = nullptr);

    void Load();

    bool Saved() const { return m_saved; }
    bool QuitChosen() const { return m_quit; }

    ProfileEditor *Editor() const { return m_editor; }

    QLabel *lblHeading = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

public slots:
    // Every close except the one after a save comes here (close button, Escape, eXit).
    void reject() override;

private:
    void Save();

    ProfileEditor *m_editor = nullptr;
    bool m_saved = false;
    bool m_quit = false;
};
