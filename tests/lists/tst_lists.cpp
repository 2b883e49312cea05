// Lists read a page at a time: the store's pages in every order on both engines, a list
// scrolled and sorted through them, a list changed by another connection while it is
// scrolled, and the invoice window over such a list.
#include <QtTest>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "exchange/Csv.h"
#include "format/Format.h"
#include "store/Database.h"
#include "store/ListPages.h"
#include "store/RecordStore.h"
#include "store/Schema.h"
#include "support/TestInstall.h"
#include "support/TestServer.h"
#include "support/WidgetDriving.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

const QStringList kFields = {"InvoiceID", "Company", "Address", "City", "LawnID", "CurrentCharge",
                             "PastDueAmount", "InvoiceAmount", "InvoiceDate"};

// One stored invoice, as the test wrote it (null: a null field).
using Stored = QHash<QString, QVariant>;

QVariant Null()
{
    return QVariant(QMetaType::fromType<QString>());
}

// Invoices with many ties, empty cells and identifiers out of the usual form.
QVector<Stored> MakeInvoices(int count)
{
    const QVariantList companies = {"Adams", "adams", "Brown", Null(), "", "zed Lawns", "ADAMS"};
    const QVariantList cities = {"Hammond", "hammond", "Slidell", Null()};
    QVector<Stored> rows;
    for (int i = 1; i <= count + 3; ++i) {
        Stored s;
        // Three that share a number with another: I-05 and I-5, X-7 and I-7, "I-" counts as 0.
        s["InvoiceID"] = i <= count ? QStringLiteral("I-%1").arg(i)
                                    : QStringList{"I-05", "X-7", "I-"}.at(i - count - 1);
        s["Company"] = companies.at(i % companies.size());
        s["Address"] = QStringLiteral("%1 Elm").arg(i % 13);
        s["City"] = cities.at(i % cities.size());
        s["LawnID"] = i % 9 == 0 ? Null() : QVariant(QStringLiteral("C-%1").arg((i * 5) % 40));
        const QVariant charge = i % 11 == 0 ? QVariant() : QVariant(double((i * 7) % 50 - 10) + 0.25);
        s["CurrentCharge"] = charge.isValid() ? charge : Null();
        s["PastDueAmount"] = double(i % 5) * 10.0;
        s["InvoiceAmount"] = charge.isValid() ? QVariant(charge.toDouble() + double(i % 5) * 10.0) : Null();
        s["InvoiceDate"] = i % 10 == 0 ? Null()
                                       : QVariant(QDate(2026, 1, 1).addDays((i * 3) % 40).toString(Qt::ISODate));
        rows << s;
    }
    return rows;
}

bool Insert(QSqlDatabase &db, const QVector<Stored> &rows, QString *why)
{
    QSqlQuery q(db);
    db.transaction();
    if (!q.prepare(QStringLiteral("INSERT INTO tblInvoice (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(kFields.join(QStringLiteral(", "))))) {
        *why = q.lastError().text();
        return false;
    }
    for (const Stored &s : rows) {
        for (int i = 0; i < kFields.size(); ++i)
            q.bindValue(i, s.value(kFields[i]));
        if (!q.exec()) {
            *why = q.lastError().text();
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

// The number an identifier counts as: the digits after its letters, 0 when none.
qint64 NumberOf(const QVariant &id, int prefixLength)
{
    const QString rest = id.toString().mid(prefixLength);
    qsizetype digits = 0;
    while (digits < rest.size() && rest.at(digits).isDigit())
        ++digits;
    return digits == 0 ? 0 : rest.left(digits).toLongLong();
}

// A text folded as both engines fold it: the letters a-z only.
QString FoldAscii(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return folded;
}

// The order a list sorted by the field shows, worked out here from the stored values:
// the field's own value (an empty cell first), then the identifier's number and text.
QStringList ExpectedOrder(const QVector<Stored> &rows, const QString &field, bool descending)
{
    struct Keyed {
        double number = 0;
        QString text;
        qint64 id = 0;
        QString key;
    };
    std::vector<Keyed> keyed;
    for (const Stored &s : rows) {
        Keyed k;
        const QVariant v = s.value(field);
        if (field == QLatin1String("InvoiceID") || field == QLatin1String("LawnID"))
            k.number = double(NumberOf(v, 2));
        else if (field == QLatin1String("CurrentCharge") || field == QLatin1String("PastDueAmount")
                 || field == QLatin1String("InvoiceAmount"))
            k.number = v.isNull() ? -1e15 : v.toDouble();
        else if (field == QLatin1String("InvoiceDate"))
            k.text = v.toString();
        else
            k.text = FoldAscii(v.toString());
        k.key = s.value("InvoiceID").toString();
        k.id = NumberOf(k.key, 2);
        keyed.push_back(k);
    }
    std::sort(keyed.begin(), keyed.end(), [descending](const Keyed &a, const Keyed &b) {
        const auto ta = std::tie(a.number, a.text, a.id, a.key);
        const auto tb = std::tie(b.number, b.text, b.id, b.key);
        return descending ? tb < ta : ta < tb;
    });
    QStringList keys;
    for (const Keyed &k : keyed)
        keys << k.key;
    return keys;
}

QStringList KeysIn(const QVector<ListPages::Row> &rows)
{
    QStringList keys;
    for (const ListPages::Row &row : rows)
        keys << row.values.value(0).toString();
    return keys;
}

// A store on the engine asked for, with the test's invoices.
class Engine
{
public:
    explicit Engine(bool server)
    {
        if (server) {
            m_server = std::make_unique<TestServer::Database>();
            if (!m_server->IsReady()) {
                m_why = m_server->Why();
                return;
            }
            m_where = m_server->Location();
            RecordStore::OpenError error;
            if (!RecordStore::Open(m_where, &error)) {
                m_why = error.description;
                return;
            }
        } else {
            const QString file = m_folder.filePath(QStringLiteral("turfwise.twd"));
            if (!Database::Create(file, &m_why))
                return;
            m_where = StoreLocation::OfFile(file);
        }
        m_db = Schema::Connect(m_where, QStringLiteral("lists-writer"));
        if (!m_db.isOpen()) {
            m_why = m_db.lastError().text();
            return;
        }
        m_ready = true;
    }
    ~Engine()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("lists-writer"));
    }
    bool IsReady() const { return m_ready; }
    QString Why() const { return m_why; }
    const StoreLocation &Where() const { return m_where; }
    // Another computer's connection.
    QSqlDatabase &Other() { return m_db; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<TestServer::Database> m_server;
    StoreLocation m_where;
    QSqlDatabase m_db;
    bool m_ready = false;
    QString m_why;
};

#define REQUIRE_ENGINE(engine)                                                          \
    do {                                                                                \
        if (!(engine).IsReady())                                                        \
            QFAIL(qPrintable(QStringLiteral("No store to test on: ") + (engine).Why())); \
    } while (false)

QStringList KeysShown(KeyedList &list)
{
    QStringList keys;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        keys << list.KeyOf(list.topLevelItem(i));
    return keys;
}

std::unique_ptr<ListPages> InvoicePages(const StoreLocation &where)
{
    return std::make_unique<ListPages>(where, QStringLiteral("tblInvoice"), kFields);
}

QVector<int> FieldPerColumn()
{
    QVector<int> fieldOf;
    for (int i = 0; i < kFields.size(); ++i)
        fieldOf << i;
    return fieldOf;
}

void ShowInvoiceColumns(KeyedList &list)
{
    using Kind = KeyedList::ColumnKind;
    list.SetColumns(kFields, {},
                    {Kind::Identifier, Kind::Text, Kind::Text, Kind::Text, Kind::Identifier, Kind::Amount, Kind::Amount,
                     Kind::Amount, Kind::Date});
}

} // namespace

class TestLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pagesInEveryOrder_data();
    void pagesInEveryOrder();
    void listScrollsAndSortsAsTheStore_data();
    void listScrollsAndSortsAsTheStore();
    void listChangedElsewhereWhileScrolled_data();
    void listChangedElsewhereWhileScrolled();
    void sortIndexesAreMade();
    void invoiceWindowChoosesSortsTypesAndExports();

private:
    std::unique_ptr<ScriptedMessages> m_messages;
};

void TestLists::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
}

void TestLists::cleanup()
{
    m_messages.reset();
}

void TestLists::pagesInEveryOrder_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// Every field in both directions: forward and backward page by page, jumps to any place
// (from either end), each row's position, and the first row starting with a text.
void TestLists::pagesInEveryOrder()
{
    QFETCH(bool, server);
    Engine engine(server);
    REQUIRE_ENGINE(engine);
    const QVector<Stored> stored = MakeInvoices(400);
    QString why;
    QVERIFY2(Insert(engine.Other(), stored, &why), qPrintable(why));

    ListPages pages(engine.Where(), QStringLiteral("tblInvoice"), kFields);
    QVERIFY2(pages.IsOpen(), qPrintable(pages.LastError()));
    QCOMPARE(pages.Count().value_or(-1), qint64(stored.size()));
    const qint64 count = stored.size();
    constexpr int pageRows = 37;
    for (int field = 0; field < kFields.size(); ++field) {
        for (bool descending : {false, true}) {
            const QString what = QStringLiteral("%1 %2").arg(kFields[field], descending ? "descending" : "ascending");
            QVERIFY2(pages.SetOrder(field, descending), qPrintable(what));
            const QStringList expected = ExpectedOrder(stored, kFields[field], descending);

            // Forward: every row once, in the order.
            QStringList forward;
            QVector<QVariantList> places;
            QVariantList place;
            QVector<ListPages::Row> rows;
            do {
                QVERIFY2(pages.After(place, pageRows, &rows), qPrintable(what + ": " + pages.LastError()));
                forward << KeysIn(rows);
                for (const ListPages::Row &row : rows)
                    places << row.place;
                if (!rows.isEmpty())
                    place = rows.last().place;
            } while (rows.size() == pageRows);
            QVERIFY2(forward == expected, qPrintable(what + ": " + forward.mid(0, 12).join(u' ') + " | "
                                                      + expected.mid(0, 12).join(u' ')));

            // Backward from the last row.
            QStringList backward{forward.last()};
            place = places.last();
            do {
                QVERIFY2(pages.Before(place, pageRows, &rows), qPrintable(what + ": " + pages.LastError()));
                backward = KeysIn(rows) + backward;
                if (!rows.isEmpty())
                    place = rows.first().place;
            } while (rows.size() == pageRows);
            QCOMPARE(backward, expected);

            // Jumps, near the top and near the end (counted from the end).
            for (qint64 offset : {qint64(0), qint64(5), count / 2 - 3, count / 2 + 7, count - 30, count - 2}) {
                QVERIFY2(pages.At(offset, pageRows, count, &rows), qPrintable(what));
                QCOMPARE(KeysIn(rows), expected.mid(offset, pageRows));
            }
            for (qint64 position : {qint64(0), qint64(1), qint64(150), count - 1})
                QCOMPARE(pages.PositionOf(places[position]).value_or(-1), position);

            // Typing: the first row from a place on whose identifier starts with the text.
            const auto first = pages.FirstStartingWith(QStringLiteral("i-1"), places[200]);
            const auto expectedFirst =
                std::find_if(expected.begin() + 200, expected.end(), [](const QString &k) { return k.startsWith("I-1"); });
            if (expectedFirst == expected.end())
                QVERIFY(!first);
            else
                QCOMPARE(first ? first->values.value(0).toString() : QString(), *expectedFirst);
        }
    }
    // Values come as the store hands them out: amounts as numbers, dates as dates.
    QVERIFY(pages.SetOrder(0, false));
    QVector<ListPages::Row> rows;
    QVERIFY(pages.After({}, 2, &rows));
    QCOMPARE(rows.at(1).values.value(0).toString(), QStringLiteral("I-1"));
    QCOMPARE(rows.at(1).values.value(5).typeId(), int(QMetaType::Double));
    QCOMPARE(rows.at(1).values.value(5).toDouble(), -2.75);
    QCOMPARE(rows.at(1).values.value(8).toDate(), QDate(2026, 1, 4));
    QVERIFY(!pages.Find(QStringLiteral("I-9999")));
    QCOMPARE(pages.Find(QStringLiteral("I-05"))->values.value(1).toString(), QStringLiteral("Brown"));
}

void TestLists::listScrollsAndSortsAsTheStore_data()
{
    pagesInEveryOrder_data();
}

// The list shows the store's rows in the store's order for every column, reading as it
// is scrolled; the chosen row stays chosen through sorts.
void TestLists::listScrollsAndSortsAsTheStore()
{
    QFETCH(bool, server);
    Engine engine(server);
    REQUIRE_ENGINE(engine);
    const QVector<Stored> stored = MakeInvoices(700);
    QString why;
    QVERIFY2(Insert(engine.Other(), stored, &why), qPrintable(why));

    QWidget window;
    KeyedList list(&window);
    ShowInvoiceColumns(list);
    QVERIFY(list.SetPages(InvoicePages(engine.Where()), FieldPerColumn()));
    window.resize(900, 300);
    window.show();
    QCOMPARE(list.topLevelItemCount(), stored.size());
    QCOMPARE(KeysShown(list), ExpectedOrder(stored, QStringLiteral("InvoiceID"), false));
    // A row not read yet is found by its key, its cells shown as the column's kind shows them.
    QCOMPARE(CellsOf(&list, list.FindKey(QStringLiteral("I-611"))),
             (QStringList{"I-611", "Brown", "0 Elm", "", "C-15", "17.25", "10.00", "27.25",
                          Format::ShortDate(QDate(2026, 2, 3))}));

    list.setCurrentItem(list.FindKey(QStringLiteral("I-333")));
    for (int column = 0; column < kFields.size(); ++column) {
        for (bool descending : {true, false}) {
            list.SortByColumn(column);   // the first click on a column sorts descending
            QCOMPARE(list.Direction(), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            QCOMPARE(KeysShown(list), ExpectedOrder(stored, kFields[column], descending));
            QCOMPARE(list.KeyOf(list.currentItem()), QStringLiteral("I-333"));
            QCOMPARE(list.indexOfTopLevelItem(list.currentItem()),
                     ExpectedOrder(stored, kFields[column], descending).indexOf(QStringLiteral("I-333")));
        }
        // Back to where the next column starts: every column's first click descends.
        list.SortByColumn(column);
        list.SortByColumn(column);
    }
}

void TestLists::listChangedElsewhereWhileScrolled_data()
{
    pagesInEveryOrder_data();
}

// Another computer adds, changes and deletes invoices while the list is scrolled: the
// list goes on without a row twice, and read again shows every stored row once.
void TestLists::listChangedElsewhereWhileScrolled()
{
    QFETCH(bool, server);
    Engine engine(server);
    REQUIRE_ENGINE(engine);
    QVector<Stored> stored = MakeInvoices(900);
    QString why;
    QVERIFY2(Insert(engine.Other(), stored, &why), qPrintable(why));

    QWidget window;
    KeyedList list(&window);
    ShowInvoiceColumns(list);
    QVERIFY(list.SetPages(InvoicePages(engine.Where()), FieldPerColumn()));
    window.resize(900, 300);
    window.show();
    list.SortByColumn(1);   // by customer, descending
    list.SortByColumn(1);   // ascending
    QStringList seen;
    for (int i = 0; i < 300; ++i)
        seen << list.KeyOf(list.topLevelItem(i));
    list.setCurrentItem(list.topLevelItem(250));
    list.scrollToItem(list.currentItem());

    // Rows before and after the place scrolled to, in the order and out of it.
    QSqlQuery other(engine.Other());
    QVERIFY(other.exec(QStringLiteral("DELETE FROM tblInvoice WHERE InvoiceID IN ('I-3', 'I-700', 'I-701', 'I-5')")));
    QVERIFY(other.exec(QStringLiteral("UPDATE tblInvoice SET Company = 'Aaron' WHERE InvoiceID IN ('I-800', 'I-2')")));
    QVERIFY(other.exec(QStringLiteral("UPDATE tblInvoice SET Company = 'zzz' WHERE InvoiceID IN ('I-10', 'I-850')")));
    QVector<Stored> added = MakeInvoices(20);
    for (int i = 0; i < added.size(); ++i)
        added[i]["InvoiceID"] = QStringLiteral("I-%1").arg(5000 + i);
    QVERIFY2(Insert(engine.Other(), added, &why), qPrintable(why));

    // Scrolled on (and back) without a crash, a row shown at most once.
    for (int i = 300; i < list.topLevelItemCount(); ++i)
        seen << list.KeyOf(list.topLevelItem(i));
    for (int i = list.topLevelItemCount() - 1; i >= 0; --i)
        (void)list.topLevelItem(i).text(1);
    QStringList shown;
    for (const QString &key : std::as_const(seen)) {
        if (!key.isEmpty())
            shown << key;
    }
    QStringList distinct = shown;
    distinct.removeDuplicates();
    QCOMPARE(distinct.size(), shown.size());
    QCOMPARE(list.KeyOf(list.currentItem()).isEmpty(), false);

    // Read again (as a window reloads its list): every stored row once, in the order.
    QVERIFY(list.SetPages(InvoicePages(engine.Where()), FieldPerColumn()));
    QStringList storedKeys;
    QVERIFY(other.exec(QStringLiteral("SELECT InvoiceID FROM tblInvoice")));
    while (other.next())
        storedKeys << other.value(0).toString();
    QStringList after = KeysShown(list);
    QCOMPARE(after.size(), storedKeys.size());
    std::sort(after.begin(), after.end());
    std::sort(storedKeys.begin(), storedKeys.end());
    QCOMPARE(after, storedKeys);
    QCOMPARE(list.FindKey(QStringLiteral("I-800")).text(1), QStringLiteral("Aaron"));
    QVERIFY(!list.FindKey(QStringLiteral("I-700")));
    QVERIFY(list.FindKey(QStringLiteral("I-5019")));
}

// A new file and a file brought up from an older version both have the sort indexes.
void TestLists::sortIndexesAreMade()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("t.twd"));
    QString error;
    QVERIFY2(Database::Create(file, &error), qPrintable(error));
    auto indexes = [&file] {
        QStringList names;
        QSqlDatabase db = Schema::Connect(file, QStringLiteral("lists-indexes"));
        {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'twList%'"));
            while (q.next())
                names << q.value(0).toString();
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("lists-indexes"));
        names.sort();
        return names;
    };
    // One for every sort column but the identifiers, whose order had its index already.
    QStringList expected = ListPages::IndexNames();
    QCOMPARE(expected.size(), qsizetype(ListPages::SortColumns().size()) - 2);
    expected.sort();
    QCOMPARE(indexes(), expected);

    // Taken back to the version before, then brought up again.
    {
        QSqlDatabase db = Schema::Connect(file, QStringLiteral("lists-down"));
        QSqlQuery q(db);
        for (const QString &name : expected)
            QVERIFY(q.exec(QStringLiteral("DROP INDEX %1").arg(name)));
        // The version before the one that made them (one more step has come after it).
        QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = %1").arg(Database::SchemaVersion - 2)));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lists-down"));
    QVERIFY(indexes().isEmpty());
    QVERIFY2(Database::Migrate(file, &error), qPrintable(error));
    QCOMPARE(indexes(), expected);
}

// The invoice window over many invoices: a row far down chosen after a sort, typing
// finds an invoice, the export holds every row in the order shown, and a deletion
// reads the list again.
void TestLists::invoiceWindowChoosesSortsTypesAndExports()
{
    TestInstall install;
    const QVector<Stored> stored = MakeInvoices(1200);
    {
        QSqlDatabase db = Schema::Connect(install.Path(QStringLiteral("lawn/turfwise.twd")), QStringLiteral("seed"));
        QString why;
        QVERIFY2(Insert(db, stored, &why), qPrintable(why));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));

    QPointer<QWidget> window = TaskWindows::CreateDeleteInvoice();
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *list = Child<KeyedList>(window, QStringLiteral("lvInvoices"));
    QCOMPARE(list->topLevelItemCount(), stored.size());
    QVERIFY(list->Pages());

    // Sorted by the total, descending; a row far down chosen by a click.
    ClickHeader(list, 7);
    const QStringList byTotal = ExpectedOrder(stored, QStringLiteral("InvoiceAmount"), true);
    QCOMPARE(list->KeyOf(list->topLevelItem(0)), byTotal.first());
    const QString far = byTotal.at(1100);
    ClickRow(list, far);
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData0"))->text(), far);
    QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 1100);

    // Typing goes to the next invoice in the order whose identifier starts with the text.
    list->setFocus();
    list->keyboardSearch(QStringLiteral("I-77"));
    const auto typed = std::find_if(byTotal.begin() + 1100, byTotal.end(), [](const QString &k) { return k.startsWith("I-77"); });
    const QString expectedTyped = typed != byTotal.end()
                                      ? *typed
                                      : *std::find_if(byTotal.begin(), byTotal.end(), [](const QString &k) { return k.startsWith("I-77"); });
    QCOMPARE(list->KeyOf(list->currentItem()), expectedTyped);

    // The export: every row, in the order shown.
    QTemporaryDir folder;
    const QString chosen = folder.filePath(QStringLiteral("invoices.csv"));
    const KeyedList::CsvFileChooser previous = KeyedList::SetCsvFileChooser([&](QWidget *, const QString &) { return chosen; });
    QVERIFY(list->ExportToCsv());
    KeyedList::SetCsvFileChooser(previous);
    QString error;
    const auto table = Exchange::ReadCsv(chosen, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->header, (QStringList{"Invoice ID", "Customer", "Address", "City", "Customer ID", "Fee", "Past Due",
                                         "Total", "Invoice Date"}));
    QCOMPARE(int(table->rows.size()), stored.size());
    QStringList exported;
    for (const auto &row : table->rows)
        exported << row.value(0);
    QCOMPARE(exported, byTotal);
    const int farRow = int(byTotal.indexOf(QStringLiteral("I-12")));
    QCOMPARE(table->rows[farRow].value(7), QStringLiteral("44.25"));
    QCOMPARE(table->rows[farRow].value(8), QStringLiteral("2026-02-06"));

    // Deleted: the list is read again, without it.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    Click(window, QStringLiteral("cmdDelete"));
    QCOMPARE(list->topLevelItemCount(), stored.size() - 1);
    QVERIFY(!list->FindKey(far));
    delete window.data();
}

TURFWISE_TEST_MAIN(TestLists)
#include "tst_lists.moc"
