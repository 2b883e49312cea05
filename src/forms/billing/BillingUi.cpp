/*
 * Builds the small widgets of the billing windows and fills their lists. The widget builders
 * create a child of the given parent, which owns it, set its object name or pass it on, and return
 * it for the caller to lay out. Both list loaders go through one helper that turns the cell
 * descriptions into a list source and hands it to ListLoading. CellText formats a single value by
 * the same cell kinds, so its patterns must stay in step with the helper's.
 */
#include "forms/billing/BillingUi.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "app/conventions/DateBox.h"
#include "app/conventions/EntryBox.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindowFrame.h"
#include "format/Format.h"

namespace BillingUi {

namespace {

} // namespace

void SetBorder(QLabel *label)
{
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // On the white window the sunken edge's light side would vanish: draw it grey.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Light, QColor(192, 192, 192));
    // The palette above is a copy, so the grey edge only takes effect once it is set back on the
    // label.
    label->setPalette(palette);
}

QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    // The first and the last button stand at the edges.
    return TaskWindowFrame::ButtonRow(buttons, TaskWindowFrame::ButtonPlacement::Justified);
}

QLabel *Display(const QString &name, QWidget *parent, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Stored and typed texts are shown as they are: a company called "<b>Big</b>" is not bold.
    label->setTextFormat(Qt::PlainText);
    SetBorder(label);
    label->setAlignment(alignment);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // Keeps one text line of height plus 8 pixels, so an empty display does not collapse.
    label->setMinimumHeight(label->fontMetrics().height() + 8);
    label->setMargin(2);
    return label;
}

QLineEdit *AmountBox(const QString &name, QWidget *parent, int width)
{
    auto *box = new EntryBox(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for every amount the store keeps, grouped as the lists show it: an amount
    // copied in from a list is never cut.
    box->setMaxLength(Format::AmountTextLength());
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    box->setFixedWidth(width);
    return box;
}

QDateEdit *DateBox(const QString &name, QWidget *parent)
{
    // The leading :: is needed: inside this namespace the plain name means this function, not the
    // widget class.
    return new ::DateBox(name, parent);
}

QLabel *HiddenValue(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // Hidden explicitly, so showing the parent window does not show it; the label just carries a
    // value as text.
    label->hide();
    return label;
}

QString ListAmount(double value)
{
    return Format::Number(value, QStringLiteral("##,##0.#0"));
}

QString CellText(const QVariant &value, CellKind kind)
{
    // Must come first: a null that has a numeric type converts to 0 and would show as an amount.
    if (value.isNull())
        return QString();
    switch (kind) {
    case CellKind::Amount: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that does not convert is shown as its own text rather than as 0 or a blank;
        // dates below do the same.
        return ok ? ListAmount(number) : value.toString();
    }
    case CellKind::Date: {
        const QDate date = value.toDate();
        return date.isValid() ? Format::ShortDate(date) : value.toString();
    }
    case CellKind::Text:
    case CellKind::Identifier:
        break;
    }
    return value.toString();
}

namespace {

LoadResult Load(QWidget *window, KeyedList *list, ListQuery query, const QString &pagedTable, const QString &keyColumn,
                const QVector<Cell> &cells, const QString &noRecordsText)
{
    ListLoading::ListSource source;
    source.query = query;
    source.pagedTable = pagedTable;
    source.noRecordsText = noRecordsText;
    source.unreadableText = QStringLiteral("The database could not be read.");
    source.fields.reserve(cells.size() + 1);
    // The key takes list column 0, so cell i lands in column i + 1: the first cell is column 1.
    // The alignment calls below rely on this offset.
    source.fields << ListLoading::ListField{keyColumn, ListLoading::ColumnKind::Identifier, QString()};
    for (int i = 0; i < cells.size(); ++i) {
        ListLoading::ListField field{cells[i].column, ListLoading::ColumnKind::Text, QString()};
        switch (cells[i].kind) {
        case CellKind::Amount:
            field.kind = ListLoading::ColumnKind::Amount;
            // Same pattern as ListAmount; change both together, or loaded rows and single cells
            // will differ.
            field.pattern = QStringLiteral("##,##0.#0");
            // Amounts line up on their decimal point.
            list->SetHeaderAlignment(i + 1, Qt::AlignRight | Qt::AlignVCenter);
            source.rightAligned << i + 1;
            break;
        case CellKind::Date:
            field.kind = ListLoading::ColumnKind::Date;
            break;
        case CellKind::Identifier:
            field.kind = ListLoading::ColumnKind::Identifier;
            break;
        case CellKind::Text:
            break;
        }
        source.fields << field;
    }
    return ListLoading::LoadKeyedList(window, list, source);
}

} // namespace

LoadResult LoadKeyedList(QWidget *window, KeyedList *list, ListQuery query, const QString &keyColumn,
                         const QVector<Cell> &cells, const QString &noRecordsText)
{
    // The empty table name marks this as a query load; LoadPagedList does the reverse, with a null
    // query and a table name.
    return Load(window, list, query, QString(), keyColumn, cells, noRecordsText);
}

LoadResult LoadPagedList(QWidget *window, KeyedList *list, const QString &table, const QString &keyColumn,
                         const QVector<Cell> &cells, const QString &noRecordsText)
{
    return Load(window, list, nullptr, table, keyColumn, cells, noRecordsText);
}

} // namespace BillingUi
