#pragma once

#include <QString>

class QWidget;

// A field whose entry is refused: the critical box with the message, then the focus on
// the field, its text selected when asked (line edits only). Always false, so that a
// check can end with `return RefuseField(...)`.
bool RefuseField(QWidget *window, QWidget *field, const QString &message, bool selectText = false);
