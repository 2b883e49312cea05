#pragma once

class KeyedList;

#include <QList>

class QAbstractButton;
class QObject;
class QRadioButton;
class QWidget;
class QTextEdit;
class QPlainTextEdit;

// Keyboard habits every task window shares, written once.
namespace KeyboardHabits {

// Enter (either key) on the focused button presses it, as Space does.
void PressOnEnter(QAbstractButton *button);

// A list whose rows are chosen by a click: Enter chooses nothing (it reaches neither the
// list nor the window), and Space is the keyboard's click on the highlighted row
// (RowChosen), so that an owner working by keyboard alone can choose too.
void ChooseByClickOnly(KeyedList *list);

// A notes box keeps at most limit characters of what is typed or pasted into it: the part
// of a new entry that does not fit is dropped, and nothing already there is lost (a stored
// note longer than the limit stays whole).
void LimitNotes(QTextEdit *box, int limit);
void LimitNotes(QPlainTextEdit *box, int limit);

// The chosen option of a group, or its first when none is chosen: where the group is
// entered.
QRadioButton *CheckedOrFirst(const QList<QRadioButton *> &options);

// A group of options is one stop of the Tab order: entered at its chosen option, left by
// Tab and Shift+Tab (to `before` and `after`) from whichever option has the focus; the
// arrow keys move within it. The filter lives as long as owner.
void MakeOptionStop(QObject *owner, const QList<QRadioButton *> &options, QWidget *before, QWidget *after);

} // namespace KeyboardHabits
