#pragma once

#include "reports/ReportDocument.h"
#include "reports/Reports.h"

#include <QMainWindow>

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
    ReportWindow(ReportId id, ReportDocument document, QWidget *parent = nullptr);

    ReportId Id() const { return m_id; }
    const ReportDocument &Document() const { return m_document; }
    ReportPreview *Preview() const { return m_preview; }

    void Print();
    void SaveAsPdf();

signals:
    // The window is closing: its report is unloaded.
    void Unloaded(ReportId id);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addButton(QToolBar *bar, const QString &name, const QIcon &icon, const QString &text,
                       const QKeySequence &shortcut);
    void updatePaging();

    ReportId m_id;
    ReportDocument m_document;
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
