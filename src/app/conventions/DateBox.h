#pragma once

#include <QDateEdit>

// The one date box of every window: a picker in the locale's short date with a four-digit
// year, that takes a date as people type it. "2/1/2027", "02/01/2027", "2-1-2027",
// "2/1/27" and the digits alone, "02012027", are all read the same: a part that can take
// no more digits moves on by itself, a typed separator (any of / - . or the locale's)
// moves to the next part, and a two-digit year is read as Format::ReadDate reads it when
// the box is left. Tab leaves the box in one press, whatever part it is in; the arrow
// keys and the separators walk its parts.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(const QString &name, QWidget *parent = nullptr);

    // Reads what is typed as a date now, as leaving the box does; false when it does not
    // read as one (the box then keeps its last date).
    bool TakeTypedDate();

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_movedOn = false;   // the last digit filled its part and moved on by itself
};
