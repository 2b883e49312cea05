#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

#include "app/conventions/ListLoading.h"
#include "store/RecordStore.h"

class KeyedList;
class QLabel;
class QPushButton;
class QWidget;

// The pieces the three billing windows share: their look, their labels and buttons,
// and the loading of a keyed list from a store list.
namespace BillingUi {

// Caption, icon, white background; a window that keeps the size of its layout.
void PrepareWindow(QWidget *window, const QString &task);

// The heading across the top that shows the business name.
QLabel *Heading(QWidget *parent);
// A field's caption label, in its designed dark blue.
QLabel *Caption(const QString &name, const QString &text, QWidget *parent);
// The sunken border of the display labels.
void SetBorder(QLabel *label);
// A bordered, read-only label that shows a value.
QLabel *Display(const QString &name, QWidget *parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QPushButton *Button(const QString &name, const QString &text, QWidget *parent);
// A label kept hidden that carries an identifier for the window's own use.
QLabel *HiddenValue(const QString &name, QWidget *parent);

// How a list cell shows its field, and how its column sorts (see KeyedList).
enum class CellKind { Text, Amount, Date, Identifier };
struct Cell {
    QString column;
    CellKind kind = CellKind::Text;
};

// A field as its list cell shows it; a null field gives an empty cell.
QString CellText(const QVariant &value, CellKind kind);

// "##,##0.#0", the form of amounts in the lists.
QString ListAmount(double value);

// Empties list and fills it from a list operation of the shared store (see
// ListLoading::LoadKeyedList): the key column gives each row's key and first cell (an
// identifier), cells the rest, in the store's order; amount cells and their headings are
// right-aligned. With no rows the window warns with noRecordsText; an unreadable list or a
// repeated key gives the "ERROR # " box.
using ListLoading::ListQuery;
using ListLoading::LoadResult;
LoadResult LoadKeyedList(QWidget *window, KeyedList *list, ListQuery query, const QString &keyColumn,
                         const QVector<Cell> &cells, const QString &noRecordsText);

// One amount of an account (GetPastDue / GetAccountBalance), read where the cursor
// stands; nullopt when the account is not there to read.
std::optional<double> LookupAmount(RecordSet (RecordStore::*lookup)(const QString &), const QString &lawnId,
                                   const QString &column);

} // namespace BillingUi
