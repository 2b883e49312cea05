/*
 * Gives the customer windows one button spacing and one way to fill their account lists. Both list
 * loaders only describe their source, a query or a paged table, and hand it to Load, which adds
 * the shared warnings and turns the result into a bool.
 */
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

namespace {

// Writes the warnings into the caller's source before loading. Any result but NoRows counts as
// true, an unreadable list included.
bool Load(QWidget *window, KeyedList *list, ListLoading::ListSource &source)
{
    source.noRecordsText = QStringLiteral("No Customer records were found! ");
    source.unreadableText = QStringLiteral("The customer records could not be read.");
    return ListLoading::LoadKeyedList(window, list, source) != ListLoading::LoadResult::NoRows;
}

} // namespace

bool LoadCustomerList(QWidget *window, KeyedList *list, ListLoading::ListQuery query,
                      const ListLoading::RowTexts &rowTexts)
{
    ListLoading::ListSource source;
    source.query = query;
    source.rowTexts = rowTexts;
    return Load(window, list, source);
}

bool LoadPagedCustomerList(QWidget *window, KeyedList *list, const QStringList &fields, const QStringList &hiddenFields)
{
    ListLoading::ListSource source;
    source.pagedTable = QStringLiteral("tblMain");
    // The order of fields becomes the order of the columns.
    for (const QString &field : fields)
        source.fields << ListLoading::ListField{field, ListLoading::ColumnKind::Text, QString()};
    source.hiddenFields = hiddenFields;
    return Load(window, list, source);
}

} // namespace CustomerFrame
