#pragma once

#include <QDialog>

#include <array>
#include <memory>

class ProfileEditor;
class QLabel;
class QLineEdit;
class QPushButton;

// The first-run business profile: shown by start-up when no profile exists. It closes
// after a successful save; any other way out asks whether to quit the program.
class frmAddConfig : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddConfig(QWidget *parent = nullptr);
    ~frmAddConfig() override;

    void Load();
    bool ValidateProfile();

    bool Saved() const { return m_saved; }
    bool QuitChosen() const { return m_quit; }

    std::array<QLineEdit *, 9> txtBox{};
    std::array<QLabel *, 9> lblData{};
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

public slots:
    // Every close except the one after a save comes here (close button, Escape, eXit).
    void reject() override;

private:
    void Save();
    void Clear();

    std::unique_ptr<ProfileEditor> m_editor;
    bool m_saved = false;
    bool m_quit = false;
};
