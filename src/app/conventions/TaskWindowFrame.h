#pragma once

#include <QColor>
#include <QString>

#include <initializer_list>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The one frame every task window is built from: its caption, the program's icon, the
// white background and unloading when it closes; the heading with the business name;
// caption-and-box rows; the button row; and the size fixed to the layout.
namespace TaskWindowFrame {

void Prepare(QWidget *window, const QString &task);
// The property Prepare sets to the window's task ("Add Invoice").
inline constexpr char TaskProperty[] = "turfwiseTask";
// The caption a minimised window shows, the task first so that cut captions still tell
// the windows apart: "Add Invoice  -  Turfwise  -  4.0.2". A window without a task keeps
// its caption.
QString MinimisedCaption(const QWidget *window);

// Centred, bold, the font scaled by the given factor, in the given colour; objectName
// "lblHeader".
QLabel *BusinessHeading(QWidget *parent, qreal scale, const QColor &colour);

// A field's caption label in its designed look (FieldHighlight::SetDesigned). With a
// box, the label is the box's buddy and follows its focus (bold blue while it has it).
QLabel *Caption(QWidget *parent, const QString &name, const QString &text, QWidget *box = nullptr,
                bool colourOnly = false);

// Caption-and-box rows in a grid: the caption in the first column, the box beside it.
class FormRows
{
public:
    FormRows(QGridLayout *grid, QWidget *parent, int firstRow = 0, int captionColumn = 0);
    // Adds one row and returns its caption.
    QLabel *Add(const QString &captionName, const QString &caption, QWidget *box, int columnSpan = 1);
    int NextRow() const { return m_row; }

private:
    QGridLayout *m_grid;
    QWidget *m_parent;
    int m_row;
    int m_column;
};

// A push button of a task window: caption with its mnemonic, object name, minimum width.
// It never acts as the default button: Enter in a field moves on; Enter on the button
// itself presses it.
QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, int minimumWidth = 90);

// Where a window's buttons sit in their row: at both ends with the space shared out
// between them (Justified), as one group in the middle (Centred) or at the right (Right),
// or with the space shared out around every button (Spread).
enum class ButtonPlacement { Justified, Centred, Right, Spread };

// The buttons side by side; gap, when given, is the space between two buttons of a group.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons,
                       ButtonPlacement placement = ButtonPlacement::Justified, int gap = -1);

// The window keeps the size its layout gives it: a fixed border.
void FixSize(QWidget *window);

} // namespace TaskWindowFrame
