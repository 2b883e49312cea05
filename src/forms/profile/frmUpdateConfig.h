#pragma once

#include "app/conventions/TaskWindow.h"

class ProfileEditor;
class QLabel;
class QPushButton;

// The business profile, edited later from the Utilities menu.
class frmUpdateConfig : public TaskWindow
{
    Q_OBJECT
public:
    frmUpdateConfig();

    // Shows the stored profile; a window without one opens with empty boxes.
    bool Load() override;

    ProfileEditor *Editor() const { return m_editor; }

    QLabel *lblHeading = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    QWidget *FirstField() const override;

private:
    void Save();

    ProfileEditor *m_editor = nullptr;
};
