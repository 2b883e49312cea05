#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <initializer_list>

#include "app/conventions/ListLoading.h"
#include "store/RecordStore.h"

class KeyedList;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The pieces the three billing windows share beyond the task-window frame: the values
// they give the frame, their display labels, and the loading of a keyed list from a
// store list.
namespace BillingUi {

// The heading's size and colour and the buttons' width, as the billing windows were
// designed.
inline constexpr qreal HeadingScale = 1.5;
inline const QColor HeadingColour(0, 0, 192);
inline constexpr int ButtonWidth = 130;

// The frame's button row with the outer buttons flush with the window's edges, as the
// billing windows have it.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);

// The sunken border of the display labels.
void SetBorder(QLabel *label);
// A bordered, read-only label that shows a value, as plain text.
QLabel *Display(const QString &name, QWidget *parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// An amount box: right-aligned, bold, with room for every amount the store keeps. The
// caret simply enters it: reached with Tab it selects nothing, as a click selects nothing.
QLineEdit *AmountBox(const QString &name, QWidget *parent, int width);
// A date picker that Tab leaves in one step, like every other field; inside it the
// caret moves with the arrow keys, and a section typed in full moves on to the next.
QDateEdit *DateBox(const QString &name, QWidget *parent);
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
// The same for every row of a table, read from the store a page at a time as the list
// scrolls and sorted by the store (see ListLoading::ListSource::pagedTable).
LoadResult LoadPagedList(QWidget *window, KeyedList *list, const QString &table, const QString &keyColumn,
                         const QVector<Cell> &cells, const QString &noRecordsText);

} // namespace BillingUi
