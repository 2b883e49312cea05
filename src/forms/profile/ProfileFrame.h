#pragma once

#include <QString>

class ProfileEditor;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The frame both profile windows build around the editor.
namespace ProfileFrame {

// The window's heading: its task, centred and bold, four points above the window's font.
QLabel *Heading(QWidget *window, const QString &text);

// Lays the window out: the heading, the editor, and the window's Save, Clear and eXit
// spread across the width. The first-run window adds its note below; each window fixes
// its size once laid out.
QVBoxLayout *LayOut(QWidget *window, QLabel *heading, ProfileEditor *editor, QPushButton *save, QPushButton *clear,
                    QPushButton *exit);

} // namespace ProfileFrame
