#pragma once

#include <initializer_list>

#include "app/conventions/ListLoading.h"

class KeyedList;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The measures the customer windows take the task-window frame with, and what their
// account lists share.
namespace CustomerFrame {

// The heading's font scale (its colour is the captions' designed colour) and the width of
// every button.
inline constexpr double HeadingScale = 1.8;
inline constexpr int ButtonWidth = 96;

// The frame's button row with the buttons standing together in the middle, 24 apart.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);

// Fills an account list of the update or the delete window from the store, with the
// customer warnings. An unreadable list is reported and the window stays, with nothing to
// choose; false only when there is no account to list.
bool LoadCustomerList(QWidget *window, KeyedList *list, ListLoading::ListQuery query,
                      const ListLoading::RowTexts &rowTexts);
// The same for every account, read a page at a time as the list scrolls: fields fill the
// columns as stored (the first, LawnID, is the key); hiddenFields come with each row
// unseen (KeyedList::StoredField).
bool LoadPagedCustomerList(QWidget *window, KeyedList *list, const QStringList &fields,
                           const QStringList &hiddenFields = {});

} // namespace CustomerFrame
