/*
 * Puts a finished report in a window of its own, with a toolbar for paging, zooming, printing and
 * saving. The toolbar drives the preview, and the preview's signals come back to updatePaging,
 * which sets the labels and enables the paging buttons. Printing and PDF output work from the
 * paged report, while the CSV is made from the record set the report came with. Dialogs and error
 * messages go through the functions of the current Environment. Closing the window announces it
 * once through Unloaded and then deletes it.
 */
#include "reports/ReportWindow.h"

#include "reports/ReportBuilder.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPreview.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace Reports {

// Takes over the report and shares the rows, so both last as long as the window. The labels and
// paging actions must exist before updatePaging first runs, as it uses them all without checking.
ReportWindow::ReportWindow(ReportId id, PagedReport report, std::shared_ptr<const ReportRecordSet> rows,
                           QWidget *parent)
    : QMainWindow(parent), m_id(id), m_report(std::move(report)), m_rows(std::move(rows))
{
    setObjectName(QString::fromLatin1(SetupOf(id).name));
    // Qt deletes the window once it has closed, so it must be created with new and not be used by
    // its owner after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_report.Frame().caption);
    const Environment &environment = CurrentEnvironment();
    if (!environment.iconFile.isEmpty())
        setWindowIcon(QIcon(environment.iconFile));

    m_preview = new ReportPreview(this);
    setCentralWidget(m_preview);

    QToolBar *bar = addToolBar(QStringLiteral("Report"));
    bar->setObjectName(QStringLiteral("reportToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // The printer button stands first, at the window's upper left.
    QAction *print = addButton(bar, QStringLiteral("cmdPrint"), QIcon::fromTheme(QStringLiteral("document-print")),
                               tr("&Print..."), QKeySequence::Print);
    connect(print, &QAction::triggered, this, &ReportWindow::Print);
    // A preview closes as other windows do from the keyboard: Esc, Ctrl+W, Ctrl+F4.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
                                     QKeySequence(Qt::CTRL | Qt::Key_F4)}) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    QAction *pdf = addButton(bar, QStringLiteral("cmdSavePdf"), style()->standardIcon(QStyle::SP_DialogSaveButton),
                             tr("Save as P&DF..."), QKeySequence::Save);
    connect(pdf, &QAction::triggered, this, &ReportWindow::SaveAsPdf);
    QAction *csv = addButton(bar, QStringLiteral("cmdExportCsv"),
                             style()->standardIcon(QStyle::SP_FileDialogDetailedView), tr("Export CSV"),
                             QKeySequence());
    connect(csv, &QAction::triggered, this, &ReportWindow::ExportCsv);
    bar->addSeparator();

    m_first = addButton(bar, QStringLiteral("cmdFirstPage"), style()->standardIcon(QStyle::SP_MediaSkipBackward),
                        tr("First"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    m_previous = addButton(bar, QStringLiteral("cmdPreviousPage"), style()->standardIcon(QStyle::SP_ArrowLeft),
                           tr("Previous"), QKeySequence(Qt::Key_PageUp));
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    m_next = addButton(bar, QStringLiteral("cmdNextPage"), style()->standardIcon(QStyle::SP_ArrowRight), tr("Next"),
                       QKeySequence(Qt::Key_PageDown));
    m_last = addButton(bar, QStringLiteral("cmdLastPage"), style()->standardIcon(QStyle::SP_MediaSkipForward),
                       tr("Last"), QKeySequence(Qt::CTRL | Qt::Key_End));
    // The four paging actions rely on SetPage to clamp the number and to ignore a report without
    // pages, where the last page would be -1.
    connect(m_first, &QAction::triggered, this, [this] { m_preview->SetPage(0); });
    connect(m_previous, &QAction::triggered, this, [this] { m_preview->SetPage(m_preview->Page() - 1); });
    connect(m_next, &QAction::triggered, this, [this] { m_preview->SetPage(m_preview->Page() + 1); });
    connect(m_last, &QAction::triggered, this, [this] { m_preview->SetPage(m_preview->PageCount() - 1); });
    bar->addSeparator();

    QAction *fitWidth = addButton(bar, QStringLiteral("cmdFitWidth"), QIcon(), tr("Fit Width"), QKeySequence());
    QAction *fitPage = addButton(bar, QStringLiteral("cmdFitPage"), QIcon(), tr("Whole Page"), QKeySequence());
    QAction *actual = addButton(bar, QStringLiteral("cmdActualSize"), QIcon(), tr("Actual Size"),
                                QKeySequence(Qt::CTRL | Qt::Key_0));
    // Zoom out, the zoom in force, zoom in: "-  100%  +".
    QAction *zoomOut = addButton(bar, QStringLiteral("cmdZoomOut"), QIcon(), QStringLiteral("\u2212"),
                                 QKeySequence::ZoomOut);
    zoomOut->setToolTip(tr("Zoom Out"));
    m_zoomLabel = new QLabel(bar);
    m_zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    // Room for the widest text keeps the zoom buttons from shifting as the value moves between 10%
    // and 800%.
    m_zoomLabel->setMinimumWidth(m_zoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("8888%")));
    bar->addWidget(m_zoomLabel);
    QAction *zoomIn = addButton(bar, QStringLiteral("cmdZoomIn"), QIcon(), QStringLiteral("+"), QKeySequence::ZoomIn);
    zoomIn->setToolTip(tr("Zoom In"));
    connect(fitWidth, &QAction::triggered, this, [this] { m_preview->SetFit(ReportPreview::Fit::Width); });
    connect(fitPage, &QAction::triggered, this, [this] { m_preview->SetFit(ReportPreview::Fit::Page); });
    connect(actual, &QAction::triggered, this, [this] { m_preview->SetZoom(1.0); });
    // Zooming in and out use the same factor, so one undoes the other: 100% to 125% and back. At
    // the limits SetZoom clamps, so a step in from 700% stops at 800% and a step out then gives
    // 640%. Either button also ends fitting.
    connect(zoomIn, &QAction::triggered, this, [this] { m_preview->SetZoom(m_preview->Zoom() * 1.25); });
    connect(zoomOut, &QAction::triggered, this, [this] { m_preview->SetZoom(m_preview->Zoom() / 1.25); });

    connect(m_preview, &ReportPreview::PageChanged, this, &ReportWindow::updatePaging);
    connect(m_preview, &ReportPreview::ZoomChanged, this, &ReportWindow::updatePaging);

    // Big enough to read a page, never larger than the screen.
    QSize size(1100, 850);
    // An available area of 1024 by 768 limits the window to 922 by 691, nine tenths of each side.
    // Without a screen the full size stands.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);

    // A list is read across its width; a one-page sheet is best seen whole.
    m_preview->SetFit(m_report.Frame().orientation == QPageLayout::Landscape ? ReportPreview::Fit::Width
                                                                               : ReportPreview::Fit::Page);
    // The fit is chosen first, while there is no report to measure, so that SetReport computes the
    // zoom with it. Later resizes of the preview fit the page again.
    m_preview->SetReport(&m_report);
    // Needed here because SetReport emits no PageChanged, and ZoomChanged comes only if the fitted
    // zoom differs from the initial 100%.
    updatePaging();
}

// The full document is built on the first call and kept, so later calls return the same object.
// The reference is valid only while the window lives.
const ReportDocument &ReportWindow::Document() const
{
    if (!m_document)
        m_document = m_report.Document();
    return *m_document;
}

// Gives the toolbar button the name passed in, and its action the same name with the first three
// letters replaced by "act": cmdPrint yields actPrint. Names must therefore start with a
// three-letter prefix. An empty shortcut leaves the action without one.
QAction *ReportWindow::addButton(QToolBar *bar, const QString &name, const QIcon &icon, const QString &text,
                                 const QKeySequence &shortcut)
{
    QAction *action = bar->addAction(icon, text);
    action->setObjectName(QStringLiteral("act") + name.mid(3));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (QWidget *button = bar->widgetForAction(action))
        button->setObjectName(name);
    return action;
}

// Pages count from 0 inside and from 1 on the label: page 2 of a 5-page report reads "Page 3 of
// 5". A report without pages reads "Page 0 of 0" and has all four paging buttons disabled.
void ReportWindow::updatePaging()
{
    const int count = m_preview->PageCount();
    const int page = m_preview->Page();
    m_pageLabel->setText(tr("Page %1 of %2").arg(count ? page + 1 : 0).arg(count));
    m_first->setEnabled(page > 0);
    m_previous->setEnabled(page > 0);
    m_next->setEnabled(page + 1 < count);
    m_last->setEnabled(page + 1 < count);
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(m_preview->Zoom() * 100)));
}

// The paper and the full-page mode are set before the printer is chosen, so the choice starts from
// the report's own page. Full-page mode puts the origin at the paper's corner, matching a layout
// without margins. Declining the choice ends quietly; only a printer that cannot start brings up
// the message.
void ReportWindow::Print()
{
    const Environment &environment = CurrentEnvironment();
    QPrinter printer(QPrinter::HighResolution);
    const ReportDocument &frame = m_report.Frame();
    printer.setPageLayout(PageLayoutOf(frame));
    printer.setFullPage(true);
    printer.setDocName(frame.caption);
    printer.setCreator(QStringLiteral("Turfwise"));
    if (!environment.choosePrinter(printer, this))
        return;
    if (!PrintReport(m_report, printer))
        environment.printerError(QStringLiteral("Make sure your printer is ON and has paper! "),
                                 QStringLiteral("Printer Error"));
}

void ReportWindow::SaveAsPdf()
{
    const Environment &environment = CurrentEnvironment();
    const ReportDocument &frame = m_report.Frame();
    // A preset file name wins. Otherwise the caption's part after the first separator is used, so
    // one ending in "  -  Account List" offers "Account List.pdf"; a caption without a separator
    // falls back to the report's name.
    QString name = m_pdfFileName;
    if (name.isEmpty()) {
        name = frame.caption.section(QStringLiteral("  -  "), 1).trimmed();
        if (name.isEmpty())
            name = frame.name;
        name += QStringLiteral(".pdf");
    }
    QString file = environment.choosePdfFile(this, QDir(LastPdfFolder()).filePath(name));
    if (file.isEmpty())
        return;
    // Only a missing or different suffix is completed: "June.PDF" stays, while "June.v2" becomes
    // "June.v2.pdf".
    if (QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".pdf");
    QString error;
    if (WritePdf(m_report, file, &error)) {
        RememberPdfFolder(QFileInfo(file).absolutePath());
    } else {
        // Both values go into one arg call, so a "%2" that happens to be in the file's path is not
        // taken for the place of the error text.
        environment.printerError(QStringLiteral("The report could not be saved as %1.\n\n%2")
                                     .arg(QDir::toNativeSeparators(file), error),
                                 QStringLiteral("Turfwise"));
    }
}

// Exports the rows rather than the painted pages, so neither the page shown nor the zoom matters.
// The folder offered and remembered is the one PDF files use, and it is updated only after a
// successful write.
void ReportWindow::ExportCsv()
{
    const Environment &environment = CurrentEnvironment();
    QString name = m_pdfFileName;
    if (name.isEmpty()) {
        name = m_report.Frame().caption.section(QStringLiteral("  -  "), 1).trimmed();
        if (name.isEmpty())
            name = m_report.Frame().name;
    } else if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        // Takes off the four characters of ".pdf", so that "June.pdf" is offered as "June.csv" and
        // not "June.pdf.csv".
        name.chop(4);
    }
    name += QStringLiteral(".csv");
    QString file = environment.chooseCsvFile(this, QDir(LastPdfFolder()).filePath(name));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".csv");
    QString error;
    if (Exchange::WriteCsv(file, ReportSheet(m_id, m_rows.get()), &error)) {
        RememberPdfFolder(QFileInfo(file).absolutePath());
    } else {
        environment.printerError(QStringLiteral("The report could not be exported to %1.\n\n%2")
                                     .arg(QDir::toNativeSeparators(file), error),
                                 QStringLiteral("Turfwise"));
    }
}

void ReportWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // A window can get a second close event before Qt deletes it, so the flag keeps Unloaded to a
    // single emission. A refused close emits nothing and leaves the flag unset for the next
    // attempt.
    if (event->isAccepted() && !m_unloaded) {
        m_unloaded = true;
        emit Unloaded(m_id);
    }
}

} // namespace Reports
