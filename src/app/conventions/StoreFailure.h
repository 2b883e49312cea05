#pragma once

#include <QString>

#include "app/conventions/MessageBox.h"
#include "store/StoreResult.h"

class QWidget;

// A save, update or delete that the store refused: the window's own "NOT Saved" box
// (text, icon and title unchanged) with the store's reason as its detail text, and the
// same reason appended to Bin/error.log under the window's name, so that the owner can
// tell support what failed. What the box adds follows the kind of failure:
// when the connection broke while the write was committed, the store cannot tell
// whether it was saved, and the box says so instead, naming `what` (e.g. "the payment of
// 55.00 for C-12"), so that the owner checks before entering it again.
void ReportStoreFailure(QWidget *window, const StoreResult &failure, const QString &text,
                        MsgIcon icon = MsgIcon::Critical, const QString &title = QString(),
                        const QString &what = QString());

// A read the store could not do, told as what it is rather than as "no records": the
// server that cannot be reached, or the database that cannot be read, with the reason;
// logged as a failed save is.
QString ReadFailureText(const StoreResult &failure);
void ReportReadFailure(QWidget *window, const StoreResult &failure);
// A list that could not be read: as above when the database cannot be reached, else the
// list's own error box with the store's reason.
void ReportListFailure(QWidget *window, const StoreResult &failure);
