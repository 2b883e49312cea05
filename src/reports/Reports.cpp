/*
 * Turns a report id and its parameter into a preview window, a laid-out document, a PDF or a CSV
 * sheet. Opening a preview uses one shared DataReport, whose record set for a command is closed
 * along with the report's window. Building and exporting instead run the command on a short-lived
 * DataReport of their own, so they leave open previews alone. Either way the command runs first
 * and its rows pass by shared pointer to the pager or the sheet builder. At shutdown the windows
 * go before the shared source.
 */
#include "reports/Reports.h"

#include "reports/ReportBuilder.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportPainter.h"
#include "reports/ReportWindow.h"

#include "exchange/RecordExport.h"
#include "store/Schema.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QFileInfo>

#include <map>
#include <atomic>

namespace Reports {

namespace {

// Fills the callbacks left empty, so that callers can use them without testing first. iconFile
// passes through as given, even when empty.
Environment WithDefaults(Environment environment)
{
    if (!environment.title)
        environment.title = [] { return QString(); };
    if (!environment.cascade)
        environment.cascade = [] {};
    if (!environment.today)
        environment.today = [] { return QDate::currentDate(); };
    if (!environment.printerError) {
        environment.printerError = [](const QString &text, const QString &title) {
            QMessageBox::critical(nullptr, title, text);
        };
    }
    if (!environment.choosePrinter) {
        environment.choosePrinter = [](QPrinter &printer, QWidget *parent) {
            QPrintDialog dialog(&printer, parent);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
            return dialog.exec() == QDialog::Accepted;
        };
    }
    if (!environment.choosePdfFile) {
        environment.choosePdfFile = [](QWidget *parent, const QString &suggestion) {
            return QFileDialog::getSaveFileName(parent, QObject::tr("Save as PDF"), suggestion,
                                                QObject::tr("PDF files (*.pdf)"));
        };
    }
    if (!environment.chooseCsvFile) {
        environment.chooseCsvFile = [](QWidget *parent, const QString &suggestion) {
            return QFileDialog::getSaveFileName(parent, QObject::tr("Export CSV"), suggestion,
                                                QObject::tr("CSV files (*.csv)"));
        };
    }
    return environment;
}

// What names a datasheet's or an invoice's record in its PDF's name.
QString RecordName(ReportId id, const ReportRecordSet *rows)
{
    if (!rows || rows->RowCount() == 0)
        return QString();
    const auto text = [rows](const char *column) { return rows->Value(0, QString::fromLatin1(column)).toString(); };
    switch (id) {
    case ReportId::Invoice:
        return text("Company");
    case ReportId::Profile:
        return !text("Company").trimmed().isEmpty() ? text("Company") : text("LName");
    case ReportId::Employee:
        return text("LName");
    case ReportId::Equipment:
        return text("EquipType");
    case ReportId::Statement:
        return text("Customer");
    case ReportId::DepositSlip:
        // Its number is the record already: the day tells the slips apart in a folder.
        return rows->summary.value(QStringLiteral("DepositDate")).toDate().toString(Qt::ISODate);
    case ReportId::BalanceStatements:
        return rows->summary.value(QStringLiteral("AsOf")).toDate().toString(Qt::ISODate);
    case ReportId::Statements: {
        // The run's date and how many statements: a name of every invoice would be too long.
        QSet<QString> invoices;
        // Both dates start invalid, and the first readable InvoiceDate sets them both. If none can
        // be read, the date text stays empty and trimming leaves just the count, as in "(3
        // invoices)".
        QDate first, last;
        for (int r = 0; r < rows->RowCount(); ++r) {
            // A set, because an invoice that fills several rows must count once.
            invoices.insert(rows->Value(r, QStringLiteral("InvoiceID")).toString());
            // The first ten characters hold the day: "2026-03-05T00:00:00" is read as 2026-03-05.
            // Other text is skipped.
            const QDate d = QDate::fromString(rows->Value(r, QStringLiteral("InvoiceDate")).toString().left(10), Qt::ISODate);
            if (d.isValid()) {
                first = first.isValid() ? qMin(first, d) : d;
                last = last.isValid() ? qMax(last, d) : d;
            }
        }
        QString dates = first.toString(Qt::ISODate);
        // Two invoices dated 2026-03-01 and 2026-03-05 give "2026-03-01 to 2026-03-05 (2
        // invoices)"; a single day is written once.
        if (last != first)
            dates += QStringLiteral(" to ") + last.toString(Qt::ISODate);
        return QStringLiteral("%1 (%2)").arg(dates, invoices.size() == 1 ? QStringLiteral("1 invoice")
                                                                        : QStringLiteral("%1 invoices").arg(invoices.size()))
            .trimmed();
    }
    default:
        return QString();
    }
}

Environment &TheEnvironment()
{
    static Environment environment = WithDefaults(Environment());
    return environment;
}

// Null until dataReport() creates the source. Closing code tests this pointer, since calling
// dataReport() would create a source merely to close something in it.
std::unique_ptr<DataReport> &TheDataReport()
{
    static std::unique_ptr<DataReport> data;
    return data;
}

// The open preview windows, by report.
std::map<ReportId, QPointer<ReportWindow>> &Windows()
{
    static std::map<ReportId, QPointer<ReportWindow>> windows;
    return windows;
}

QString CommandOf(ReportId id)
{
    return QString::fromLatin1(SetupOf(id).command);
}

// Unloading a report closes its window and its command's record set.
void Unload(ReportId id)
{
    QPointer<ReportWindow> &slot = Windows()[id];
    // The pointer is kept in a local because close() can reach the Unloaded handler set in
    // OpenReport, which empties the slot. Deleting at once means the window is gone when Unload
    // returns.
    if (ReportWindow *window = slot.data()) {
        window->close();
        delete window;
    }
    slot = nullptr;
    if (TheDataReport())
        TheDataReport()->Close(CommandOf(id));
}

} // namespace

// Replaces the whole environment: a callback left empty here goes back to its default even if an
// earlier call had set it.
void SetEnvironment(Environment environment)
{
    TheEnvironment() = WithDefaults(std::move(environment));
}

const Environment &CurrentEnvironment()
{
    return TheEnvironment();
}

// Creates the shared source on first use, and again after ReleaseAll has dropped it. Its name is
// fixed, whereas FetchRows numbers its own.
DataReport &dataReport()
{
    std::unique_ptr<DataReport> &data = TheDataReport();
    if (!data)
        data = std::make_unique<DataReport>(QStringLiteral("conReport"));
    return *data;
}

RenderContext ContextFor(ReportId id)
{
    const Environment &environment = CurrentEnvironment();
    RenderContext context;
    context.title = environment.title();
    context.today = environment.today();
    context.locale = QLocale();
    context.caption = CaptionOf(id);
    return context;
}

// The page setup must be read before the layout is moved from. The pages hold a share of the rows,
// which keeps them alive after the source has let them go.
PagedReport PageReport(ReportId id, std::shared_ptr<const ReportRecordSet> rows)
{
    ReportLayout layout = LayoutOf(id);
    const PageSetup setup = PageSetup::ForLocale(layout.orientation);
    return PagedReport(std::move(layout), std::move(rows), ContextFor(id), setup);
}

ReportDocument LayOutReport(ReportId id, const ReportRecordSet *rows)
{
    const ReportLayout layout = LayoutOf(id);
    return Paginate(layout, rows, ContextFor(id), PageSetup::ForLocale(layout.orientation));
}

namespace {

// The rows of a report's command, read on a connection of the caller's own.
std::shared_ptr<const ReportRecordSet> FetchRows(ReportId id, const QString &parameter, QString *error)
{
    // Gives a new name per call (conReportBuild1, conReportBuild2 and so on); atomic, so that two
    // threads cannot draw the same number.
    static std::atomic<int> serial{0};
    DataReport data(QStringLiteral("conReportBuild%1").arg(++serial));
    const QString command = CommandOf(id);
    if (!data.Run(command, parameter, error))
        return nullptr;
    // The local source is destroyed on return; the shared pointer keeps the rows alive past it.
    return data.SharedRecordSet(command);
}

} // namespace

std::optional<ReportDocument> BuildReport(ReportId id, const QString &parameter, QString *error)
{
    const std::shared_ptr<const ReportRecordSet> rows = FetchRows(id, parameter, error);
    if (!rows)
        return std::nullopt;
    return PageReport(id, rows).Document();
}

bool ExportPdf(ReportId id, const QString &parameter, const QString &file, QString *error)
{
    std::shared_ptr<const ReportRecordSet> rows = FetchRows(id, parameter, error);
    if (!rows)
        return false;
    return WritePdf(PageReport(id, std::move(rows)), file, error);
}

// Opening a report again replaces its window. The old one goes before the command runs, so a
// failed run leaves no preview of this report.
bool OpenReport(ReportId id, const QString &parameter, QString *error)
{
    DataReport &data = dataReport();
    const QString command = CommandOf(id);

    // 1. Built again from current data: the open record set and the report go first.
    if (data.IsOpen(command))
        data.Close(command);
    Unload(id);

    // 2. Run the command.
    if (!data.Run(command, parameter, error))
        return false;

    // 3. Show the preview, outside the main frame.
    const std::shared_ptr<const ReportRecordSet> rows = data.SharedRecordSet(command);
    auto *window = new ReportWindow(id, PageReport(id, rows), rows);
    window->SetPdfFileName(PdfFileName(id, parameter, RecordName(id, rows.get()), CurrentEnvironment().today()));
    Windows()[id] = window;
    QObject::connect(window, &ReportWindow::Unloaded, window, [window](ReportId which) {
        QPointer<ReportWindow> &slot = Windows()[which];
        // Acts just for the window still registered: once a newer one has the slot, a signal from
        // the old window must not close the newer one's record set.
        if (slot == window) {
            slot = nullptr;
            if (TheDataReport())
                TheDataReport()->Close(CommandOf(which));
        }
    });
    window->show();
    // In front of the main window, and whole on the screen it opens on.
    if (const QScreen *screen = window->screen()) {
        const QRect room = screen->availableGeometry();
        const QRect outer = window->frameGeometry();
        const QRect client = window->geometry();
        // setGeometry takes the client area, so title bar and borders are measured and taken off
        // the screen's free area. This follows show(), as the frame is not counted before it. With
        // borders of 8 and a title bar of 31, 1920 by 1040 leaves 1904 by 1001.
        const QMargins frame(client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
                             outer.bottom() - client.bottom());
        const QRect inner = room.marginsRemoved(frame);
        QRect wanted = window->geometry();
        // Shrinking comes before moving; otherwise the highest allowed position could fall below
        // the lowest.
        wanted.setSize(wanted.size().boundedTo(inner.size()));
        // QRect's right() is left + width - 1, hence the + 1. With inner running from 8 to 1911
        // and a width of 1000, the left edge may lie from 8 to 912.
        if (!inner.contains(wanted))
            wanted.moveTopLeft(QPoint(qBound(inner.left(), wanted.left(), inner.right() - wanted.width() + 1),
                                      qBound(inner.top(), wanted.top(), inner.bottom() - wanted.height() + 1)));
        window->setGeometry(wanted);
    }
    window->raise();
    window->activateWindow();

    // 4. Arrange the frame's windows.
    CurrentEnvironment().cascade();
    return true;
}

// Uses find, as indexing would add a slot for a report merely asked about. A window since
// destroyed gives null too.
QWidget *ReportWindowOf(ReportId id)
{
    const auto it = Windows().find(id);
    return it == Windows().end() ? nullptr : it->second.data();
}

// Joins the report's name, which is the caption suffix after its first "  -  ", with a record or a
// day, then strips what a file name may not hold. The extension is added last.
QString PdfFileName(ReportId id, const QString &record, const QString &name, const QDate &today)
{
    const ReportSetup &setup = SetupOf(id);
    QStringList parts{QString::fromLatin1(setup.captionSuffix).section(QStringLiteral("  -  "), 1).trimmed()};
    if (id == ReportId::Statements || id == ReportId::BalanceStatements) {
        // Named by what RecordName gives (the day, and a run's count), never by the parameter.
        parts << name.simplified();
    } else if (setup.parameter) {
        parts << record.trimmed() << name.simplified();
    } else {
        parts << today.toString(Qt::ISODate);
    }
    parts.removeAll(QString());
    QString file = parts.join(QLatin1Char(' '));
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : forbidden)
        file.remove(c);
    // A control character becomes a space, which keeps the words beside it apart, and simplified()
    // merges the runs. The forbidden characters above are dropped instead: "A/C Repair" becomes
    // "AC Repair".
    for (QChar &c : file) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return file.simplified() + QStringLiteral(".pdf");
}

// Cuts the four characters of ".pdf", so it relies on PdfFileName ending in that extension.
QString CsvFileName(ReportId id, const QString &record, const QString &name, const QDate &today)
{
    QString file = PdfFileName(id, record, name, today);
    file.chop(4);
    return file + QStringLiteral(".csv");
}

namespace {

struct SheetColumn {
    QString field;
    QString caption;
    Schema::Kind kind;
};

// The invoice prints the business's own lines without labels; these name them.
QString InvoiceCaption(const QString &field)
{
    static const std::map<QString, QString> captions = {
        {QStringLiteral("Terms"), QStringLiteral("Terms (days)")},
        {QStringLiteral("Business"), QStringLiteral("Business")},
        {QStringLiteral("tblConfig.Address"), QStringLiteral("Business Address")},
        {QStringLiteral("CompanyAddress"), QStringLiteral("Business City, State, Postal Code")},
        {QStringLiteral("Phone"), QStringLiteral("Business Phone")},
    };
    const auto it = captions.find(field);
    return it == captions.end() ? QString() : it->second;
}

// The caption printed for a text box: the label named after it or after its field.
QString CaptionOf(const ReportLayout &layout, ReportId id, const Control &box)
{
    if (id == ReportId::Invoice) {
        const QString caption = InvoiceCaption(box.field);
        if (!caption.isEmpty())
            return caption;
    }
    // The box's name loses its first three characters, so txtCity looks for lblCity. The name is
    // tried on all controls before the field is, so a label named after the box wins; blank labels
    // are passed over.
    const QStringList names{QStringLiteral("lbl") + box.name.mid(3), QStringLiteral("lbl") + box.field};
    for (const QString &name : names) {
        for (const Control *control : layout.AllControls()) {
            if (control->kind == ControlKind::Label && control->name == name && !control->text.trimmed().isEmpty())
                return control->text.simplified();
        }
    }
    return box.field.section(QLatin1Char('.'), -1);
}

// A column's kind by the format it is printed with, else by the stored column it reads.
Schema::Kind KindOfBox(const Control &box)
{
    // Dates are tested before the point below, because a date pattern such as dd.MM.yyyy contains
    // points as well.
    if (IsDatePattern(box.format))
        return Schema::Kind::Date;
    // Amounts print with cents; a whole number (the invoice's terms) stays as stored.
    if (box.format.contains(QLatin1Char('.')))
        return Schema::Kind::Amount;
    const Schema::Kind kind = Schema::KindOf(box.field.section(QLatin1Char('.'), -1));
    return kind == Schema::Kind::Whole ? Schema::Kind::Text : kind;
}

// Derives the columns from the layout, so a text box with a field added to the detail section
// turns up in the export too. fields and captions record what is already taken.
QVector<SheetColumn> SheetColumns(ReportId id)
{
    const ReportLayout layout = LayoutOf(id);
    const ReportSetup &setup = SetupOf(id);
    QVector<SheetColumn> columns;
    QStringList fields;
    QStringList captions;
    if (setup.groupColumn) {
        const QString group = QString::fromLatin1(setup.groupColumn);
        // Recorded as taken, so a detail box showing the group's field adds no second column.
        columns.push_back({group, group, Schema::KindOf(group)});
        fields << group.toLower();
        captions << group;
    }
    QVector<const Control *> boxes;
    for (const Control &control : layout.section(SectionKind::Detail).controls) {
        if (control.kind == ControlKind::TextBox && !control.field.isEmpty())
            boxes << &control;
    }
    // In the order the layout lists them: a list's columns left to right, a datasheet's
    // fields as its table gives them.
    for (const Control *box : boxes) {
        if (fields.contains(box->field.toLower()))
            continue;
        fields << box->field.toLower();
        // A caption printed twice (two telephone lines) is numbered the second time, so
        // that a spreadsheet's columns keep apart.
        const QString printed = CaptionOf(layout, id, *box);
        QString caption = printed;
        // Counts up until the caption is free: three boxes captioned Phone become Phone, Phone 2
        // and Phone 3.
        for (int n = 2; captions.contains(caption, Qt::CaseInsensitive); ++n)
            caption = QStringLiteral("%1 %2").arg(printed).arg(n);
        captions << caption;
        columns.push_back({box->field, caption, KindOfBox(*box)});
    }
    return columns;
}

} // namespace

Exchange::CsvSheet ReportSheet(ReportId id, const ReportRecordSet *rows)
{
    const QVector<SheetColumn> columns = SheetColumns(id);
    Exchange::CsvSheet sheet;
    // The header is made before the rows are looked at, so null rows still give a sheet with
    // headings.
    for (const SheetColumn &column : columns)
        sheet.header << column.caption;
    if (!rows)
        return sheet;
    const auto addRow = [&](int row) {
        Exchange::CsvRow cells;
        cells.reserve(size_t(columns.size()));
        for (const SheetColumn &column : columns)
            cells.push_back(Exchange::StoredCell(rows->Value(row, column.field), column.kind));
        sheet.rows.push_back(std::move(cells));
    };
    if (rows->IsGrouped()) {
        // A group holds row numbers of the record set, so going group by group keeps its rows
        // together.
        for (const ReportGroup &group : rows->groups) {
            for (int row : group.rows)
                addRow(row);
        }
    } else {
        for (int row = 0; row < rows->RowCount(); ++row)
            addRow(row);
    }
    return sheet;
}

// Opens no window. *count is set after the file has been written, so a failure leaves the caller's
// value as it was.
bool ExportCsv(ReportId id, const QString &parameter, const QString &file, QString *error, int *count)
{
    const std::shared_ptr<const ReportRecordSet> rows = FetchRows(id, parameter, error);
    if (!rows)
        return false;
    const Exchange::CsvSheet sheet = ReportSheet(id, rows.get());
    if (!Exchange::WriteCsv(file, sheet, error))
        return false;
    if (count)
        *count = int(sheet.rows.size());
    return true;
}

// The stored folder is checked on each call, since it may have been deleted or moved between runs.
QString LastPdfFolder()
{
    const QString folder = QSettings().value(QStringLiteral("reports/pdfFolder")).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberPdfFolder(const QString &folder)
{
    QSettings().setValue(QStringLiteral("reports/pdfFolder"), folder);
}

QList<QWidget *> OpenReportWindows()
{
    QList<QWidget *> open;
    for (const ReportSetup &setup : AllReports()) {
        if (QWidget *window = ReportWindowOf(setup.id))
            open << window;
    }
    return open;
}

// Windows go first, while the source still exists for Unload to close their record sets in. A
// later dataReport() would make a new source.
void ReleaseAll()
{
    for (const ReportSetup &setup : AllReports())
        Unload(setup.id);
    TheDataReport().reset();
}

} // namespace Reports
