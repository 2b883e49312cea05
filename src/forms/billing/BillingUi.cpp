#include "forms/billing/BillingUi.h"

#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "app/conventions/FieldHighlight.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"

namespace BillingUi {

void SetBorder(QLabel *label)
{
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // On the white window the sunken edge's light side would vanish: draw it grey.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Light, QColor(192, 192, 192));
    label->setPalette(palette);
}

void PrepareWindow(QWidget *window, const QString &task)
{
    TaskWindowFrame::Prepare(window, task);
    // The window keeps the size its layout gives it: a fixed border.
    if (window->layout())
        window->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel *Heading(QWidget *parent)
{
    return TaskWindowFrame::BusinessHeading(parent, 1.5, QColor(0, 0, 192));
}

QLabel *Caption(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    FieldHighlight::SetDesigned(label);
    return label;
}

QLabel *Display(const QString &name, QWidget *parent, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    SetBorder(label);
    label->setAlignment(alignment);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setMinimumHeight(label->fontMetrics().height() + 8);
    label->setMargin(2);
    return label;
}

QPushButton *Button(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumWidth(130);
    return button;
}

QLabel *HiddenValue(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->hide();
    return label;
}

QString ListAmount(double value)
{
    return Format::Number(value, QStringLiteral("##,##0.#0"));
}

QString CellText(const QVariant &value, CellKind kind)
{
    if (value.isNull())
        return QString();
    switch (kind) {
    case CellKind::Amount: {
        bool ok = false;
        const double number = value.toDouble(&ok);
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

LoadResult LoadKeyedList(QWidget *window, KeyedList *list, ListQuery query, const QString &keyColumn,
                         const QVector<Cell> &cells, const QString &noRecordsText)
{
    ListLoading::ListSource source;
    source.query = query;
    source.noRecordsText = noRecordsText;
    source.unreadableText = QStringLiteral("The database could not be read.");
    source.fields.reserve(cells.size() + 1);
    source.fields << ListLoading::ListField{keyColumn, ListLoading::ColumnKind::Identifier, QString()};
    for (int i = 0; i < cells.size(); ++i) {
        ListLoading::ListField field{cells[i].column, ListLoading::ColumnKind::Text, QString()};
        switch (cells[i].kind) {
        case CellKind::Amount:
            field.kind = ListLoading::ColumnKind::Amount;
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

std::optional<double> LookupAmount(RecordSet (RecordStore::*lookup)(const QString &), const QString &lawnId,
                                   const QString &column)
{
    std::optional<double> amount;
    RecordStore *store = modGlobal::Store();
    modGlobal::SharedRecordSet = store ? (store->*lookup)(lawnId) : RecordSet();
    const RecordSet &row = *modGlobal::SharedRecordSet;
    if (!row.IsEOF() && !row.IsBOF())
        amount = row.Field(column).toDouble();
    modGlobal::ReleaseRecordSet();
    return amount;
}

} // namespace BillingUi
