#include "forms/customers/CustomerFrame.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindowFrame.h"

namespace CustomerFrame {

namespace {

constexpr int ButtonGap = 24;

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

} // namespace CustomerFrame
