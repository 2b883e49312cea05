#pragma once

#include "reports/ReportDocument.h"
#include "reports/ReportPaginator.h"
#include "reports/Reports.h"

#include <QMainWindow>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QToolBar;

namespace Reports {

class ReportPreview;

// A report's preview window: a top-level window of its own with the printer button at
// its upper left, Save as PDF, paging and zoom. Closing it unloads the report.
class ReportWindow : public QMainWindow
{
    Q_OBJECT
public:
    // rows: the data the report was laid out from (null: none), for Export CSV.
    ReportWindow(ReportId id, PagedReport report, std::shared_ptr<const ReportRecordSet> rows,
                 QWidget *parent = nullptr);

    ReportId Id() const { return m_id; }
    const PagedReport &Report() const { return m_report; }
    // The whole report laid out, for reading its texts; laid out when first asked for.
    // The window itself shows, prints and saves a page at a time.
    const ReportDocument &Document() const;
    ReportPreview *Preview() const { return m_preview; }

    void Print();
    void SaveAsPdf();
    // Writes the report's rows (not its pages) to a CSV file the user chooses.
    void ExportCsv();
    // The name Save as PDF proposes (in the folder last saved to).
    void SetPdfFileName(const QString &name) { m_pdfFileName = name; }
    QString PdfFileName() const { return m_pdfFileName; }

signals:
    // The window is closing: its report is unloaded.
    void Unloaded(ReportId id);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_pdfFileName;
    QAction *addButton(QToolBar *bar, const QString &name, const QIcon &icon, const QString &text,
                       const QKeySequence &shortcut);
    void updatePaging();

    ReportId m_id;
    PagedReport m_report;
    std::shared_ptr<const ReportRecordSet> m_rows;
    mutable std::optional<ReportDocument> m_document;
    ReportPreview *m_preview = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
    bool m_unloaded = false;
};

} // namespace Reports
