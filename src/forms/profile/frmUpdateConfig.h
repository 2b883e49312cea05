#pragma once

#include <QWidget>

#include <array>
#include <memory>

class ProfileEditor;
class QLabel;
class QLineEdit;
class QPushButton;

// The business profile, edited later from the Utilities menu.
class frmUpdateConfig : public QWidget
{
    Q_OBJECT
public:
    explicit frmUpdateConfig(QWidget *parent = nullptr);
    ~frmUpdateConfig() override;

    void Load();
    void LoadProfile();
    bool ValidateProfile();

    std::array<QLineEdit *, 9> txtBox{};
    std::array<QLabel *, 9> lblData{};
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

private:
    void Save();

    std::unique_ptr<ProfileEditor> m_editor;
};
