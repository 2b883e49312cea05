/*
 * Words the delete question and carries out the delete with its messages. DeleteRecord takes the
 * question ready-made and the store operation as a member pointer, so the calling window decides
 * both.
 */
#include "forms/equipment/EquipmentWindow.h"

#include <QStringList>
#include <QWidget>

#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/WaitCursor.h"
#include "store/RecordStore.h"

namespace EquipmentWindow {

QString DeleteQuestion(const QString &equipId, const QString &type, const QString &brand, const QString &model)
{
    QStringList parts{QStringLiteral("Delete equipment ") + equipId};
    if (!type.isEmpty())
        parts << type;
    // Brand and model form one part, joined by a space. With no brand and model "42" the question
    // ends in ", 42?", with no stray blank.
    QStringList makeParts;
    for (const QString &part : {brand, model}) {
        if (!part.isEmpty())
            makeParts << part;
    }
    const QString make = makeParts.join(u' ');
    if (!make.isEmpty())
        parts << make;
    return parts.join(QStringLiteral(", ")) + u'?';
}

DeleteOutcome DeleteRecord(QWidget *window, RecordStore *store, const QString &equipId, const QString &question,
                           RecordRemove remove)
{
    if (!ConfirmDelete(window, question))
        return DeleteOutcome::Kept;
    // Starts as a failure, so a null store is reported like a refused delete.
    StoreResult deleted = StoreResult::NotOpen();
    if (store) {
        WaitCursor wait;
        deleted = (store->*remove)(equipId);
    }
    if (!deleted) {
        ReportStoreFailure(window, deleted, QStringLiteral("Equipment Record was NOT Deleted! "), MsgIcon::Exclamation);
        return DeleteOutcome::Refused;
    }
    return DeleteOutcome::Deleted;
}

} // namespace EquipmentWindow
