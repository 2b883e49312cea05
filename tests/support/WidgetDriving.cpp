/*
 * Drives widgets with simulated keys and clicks, reads back what they show, and checks message
 * boxes, the error log and the database file. Checks use QVERIFY and QCOMPARE, which on failure
 * leave only the helper they stand in, so the calling test goes on unless it asks whether it has
 * failed. Keyboard helpers act on the focused widget, so a window must be active first, which
 * InFrame arranges. The SQL helpers open a separate, short-lived connection for each call.
 */
#include "WidgetDriving.h"

#include "app/conventions/AppIdentity.h"
#include "app/conventions/ErrorLog.h"
#include "app/conventions/KeyedList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

void TypeInto(QLineEdit *box, const QString &text)
{
    QVERIFY(box);
    box->setFocus();
    box->selectAll();
    // Clearing by key rather than by clear() sends the box the same events as a user's deletion.
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar c : text) {
        // A tab is inserted directly, so this character causes no key event; the others are typed
        // one by one.
        if (c == u'\t')
            box->insert(QStringLiteral("\t"));
        else
            QTest::keyClicks(box, QString(c));
    }
}

void TypeInto(QPlainTextEdit *box, const QString &text)
{
    QVERIFY(box);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    for (const QChar c : text) {
        // Line breaks are inserted directly too, as tabs are.
        if (c == u'\t' || c == u'\n')
            box->insertPlainText(QString(c));
        else
            QTest::keyClicks(box, QString(c));
    }
}

void Click(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void Click(QWidget *window, const QString &buttonName)
{
    auto *button = Child<QPushButton>(window, buttonName);
    QVERIFY2(button, qPrintable(buttonName));
    QTest::mouseClick(button, Qt::LeftButton);
}

void ClickRow(KeyedList *list, const QString &key)
{
    QVERIFY(list);
    const KeyedList::Row item = list->FindKey(key);
    QVERIFY2(item, qPrintable(key));
    // visualItemRect is in viewport coordinates, so the row must be scrolled into view before its
    // rectangle is read, or the click could land outside the viewport.
    list->scrollToItem(item);
    const QRect rect = list->visualItemRect(item);
    QVERIFY(rect.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.left() + 12, rect.center().y()));
}

void ClickHeader(KeyedList *list, int column)
{
    QVERIFY(list);
    QHeaderView *header = list->header();
    // Aims at the middle of the section: one that starts at 100 and is 80 wide is clicked at 140.
    // The position already allows for horizontal scrolling.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QStringList KeysOf(KeyedList *list)
{
    QStringList keys;
    // A null list gives no keys. Only top-level rows are visited.
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
        keys << list->KeyOf(list->topLevelItem(i));
    return keys;
}

QStringList CellsOf(KeyedList *list, const KeyedList::Row &row)
{
    QStringList cells;
    for (int i = 0; row && i < list->columnCount(); ++i)
        cells << row.text(i);
    return cells;
}

QStringList HeadingsOf(KeyedList *list)
{
    QStringList headings;
    for (int i = 0; i < list->columnCount(); ++i)
        headings << list->headerItem()->text(i);
    return headings;
}

bool Gone(const QPointer<QWidget> &window)
{
    // deleteLater normally waits for the event loop, so the pending deletions of all objects are
    // run here. The QPointer turns null once its widget is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
}

void CheckMessage(const Message &message, const QString &text, MsgIcon icon, MsgButtons buttons,
                  const QString &title, MsgAnswer defaultButton)
{
    QCOMPARE(message.text, text);
    QCOMPARE(int(message.icon), int(icon));
    QCOMPARE(int(message.buttons), int(buttons));
    QCOMPARE(message.title, title.isEmpty() ? AppIdentity::AppTitle() : title);
    // The default button is compared only for Yes/No boxes, so the argument has no effect for an
    // Ok box.
    if (buttons == MsgButtons::YesNo)
        QCOMPARE(int(message.defaultButton), int(defaultButton));
}

void CheckStoreFailureExplained(const Message &shown, const QString &windowName, const QString &reason)
{
    QVERIFY2(shown.detail.contains(reason), qPrintable(shown.detail));
    QFile log(ErrorLog::LogFile());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"));
    // The entry's last lines: procedure, separator, reason, closing rule, then the final line end.
    QVERIFY(lines.size() >= 5);
    // The log ends with a line end, so the split leaves an empty last element. With 20 elements
    // the window name is at 15, the separator at 16, the reason at 17 and the closing rule at 18.
    // The detail must be a single line for this to match.
    QCOMPARE(lines.at(lines.size() - 5), windowName);
    QCOMPARE(lines.at(lines.size() - 4), QStringLiteral("---"));
    QCOMPARE(lines.at(lines.size() - 3), shown.detail);
}

void Type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

QString FocusName()
{
    // Climbs from the focused widget past unnamed ones and Qt's own inner parts, whose names start
    // with qt_, such as the line edit inside a spin box. The result is empty when nothing has the
    // focus or no parent has a usable name.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    }
    return QString();
}

QStringList FocusWalk(Qt::Key key, qsizetype presses)
{
    // The start is recorded before the first press, so 3 presses give 4 names.
    QStringList walked{FocusName()};
    for (qsizetype step = 0; step < presses; ++step) {
        Press(key);
        walked << FocusName();
    }
    return walked;
}

InFrame::InFrame(QWidget *w, QSize frameSize)
    : window(w)
{
    QVERIFY(w);
    frame.resize(frameSize);
    frame.show();
    // Focus and key events depend on an active window, so the frame must be active before the
    // child is added.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto *sub = new QMdiSubWindow;
    // Closing the subwindow deletes it and the widget it holds, which is what lets Gone() see the
    // window pointer turn null.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWidget(w);
    frame.addSubWindow(sub);
    sub->adjustSize();
    sub->show();
    sub->raise();
    frame.setActiveSubWindow(sub);
}

namespace {

// Runs the work on a connection of its own and returns the work's result. If the file can't be
// opened the work is not called and the value-initialized result is returned: false for a bool, an
// invalid QVariant for a value.
template <typename Work>
auto WithConnection(const QString &databaseFile, Work work)
{
    // Qt replaces a connection that is added again under the same name, so each call uses a fresh
    // one.
    const QString name = QStringLiteral("test-sql-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    decltype(work(std::declval<QSqlDatabase &>())) result{};
    {
        // Both the handle and the work's query must be gone before removeDatabase is called below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile);
        // Waits up to 5 seconds for a lock held by another connection instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open())
            result = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

bool ExecSql(const QString &databaseFile, const QString &sql)
{
    return WithConnection(databaseFile, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        return query.exec(sql);
    });
}

QVariant SqlValue(const QString &databaseFile, const QString &sql)
{
    return WithConnection(databaseFile, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        // A failed statement and a query without rows both give an invalid QVariant, so the caller
        // can't tell them apart.
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    });
}
