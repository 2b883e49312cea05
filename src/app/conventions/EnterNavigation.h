#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

// Enter in a field is swallowed and moves the focus to the next control of the window's
// fixed order; other keys pass unchanged. With selectAll, the text of the field that
// receives the focus is selected so that typing replaces it.
class EnterNavigation : public QObject
{
    Q_OBJECT
public:
    // order[i] moves to order[i + 1]; the last entry only receives the focus (for
    // example the Save button, which is not pressed).
    static EnterNavigation *Install(QObject *owner, const QVector<QWidget *> &order, bool selectAll);
    // A single step, for windows whose order is not one chain.
    static void Step(QWidget *from, QWidget *to, bool selectAll);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterNavigation(QObject *owner) : QObject(owner) {}
    QVector<QPair<QPointer<QWidget>, QPointer<QWidget>>> m_steps;
    bool m_selectAll = false;
};
