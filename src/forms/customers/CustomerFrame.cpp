#include "forms/customers/CustomerFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindowFrame.h"

namespace CustomerFrame {

namespace {

constexpr int ButtonGap = 24;

// Moves the focus into the list after the window's first show, once.
class FirstShowFocus : public QObject
{
public:
    FirstShowFocus(QWidget *window, KeyedList *list) : QObject(window), m_list(list) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            if (m_list)
                QTimer::singleShot(0, m_list, [list = m_list] { list->setFocus(Qt::OtherFocusReason); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<KeyedList> m_list;
};

} // namespace

QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    return TaskWindowFrame::ButtonRow(buttons, TaskWindowFrame::ButtonPlacement::Centred, ButtonGap);
}

bool LoadCustomerList(QWidget *window, KeyedList *list, ListLoading::ListQuery query,
                      const ListLoading::RowTexts &rowTexts)
{
    ListLoading::ListSource source;
    source.query = query;
    source.rowTexts = rowTexts;
    source.noRecordsText = QStringLiteral("No Customer records were found! ");
    source.unreadableText = QStringLiteral("The customer records could not be read.");
    return ListLoading::LoadKeyedList(window, list, source) != ListLoading::LoadResult::NoRows;
}

void FocusListWhenShown(QWidget *window, KeyedList *list)
{
    window->installEventFilter(new FirstShowFocus(window, list));
}

} // namespace CustomerFrame
