#pragma once

#include <QString>

#include "app/conventions/MessageBox.h"

class QWidget;

// A save, update or delete that the store refused: the window's own "NOT Saved" box
// (text, icon and title unchanged) with the store's reason as its detail text, and the
// same reason appended to Bin/error.log under the window's name, so that the owner can
// tell support what failed.
void ReportStoreFailure(QWidget *window, const QString &text, MsgIcon icon = MsgIcon::Critical,
                        const QString &title = QString());

// The reason the shared store gave for its last failure, or a plain text when it gave none.
QString StoreFailureReason();
