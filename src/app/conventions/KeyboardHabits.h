#pragma once

class QAbstractButton;
class QTextEdit;
class QPlainTextEdit;

// Keyboard habits every task window shares, written once.
namespace KeyboardHabits {

// Enter (either key) on the focused button presses it, as Space does.
void PressOnEnter(QAbstractButton *button);

// A notes box keeps at most limit characters of what is typed or pasted into it: the part
// of a new entry that does not fit is dropped, and nothing already there is lost (a stored
// note longer than the limit stays whole).
void LimitNotes(QTextEdit *box, int limit);
void LimitNotes(QPlainTextEdit *box, int limit);

} // namespace KeyboardHabits
