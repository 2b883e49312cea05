#pragma once

#include "app/conventions/TaskWindow.h"
#include "exchange/CsvImport.h"

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

// Customer accounts or employees from a CSV file: the file is chosen, every row shown
// with its problems, then stored in one go.
class frmImport : public TaskWindow
{
    Q_OBJECT
public:
    enum class Mode { Customers, Employees };
    explicit frmImport(Mode mode, QWidget *parent = nullptr);

    // Asks for the file and reads it. False when none was chosen or it could not be read
    // (after saying why).
    bool Load() override;

    // How the file is chosen: a file dialog, or a test's answer. Returns the previous one.
    using FileChooser = std::function<QString(QWidget *parent, const QString &title)>;
    static FileChooser SetFileChooser(FileChooser chooser);

    // Rows stored in one transaction before the progress box shows.
    static constexpr int ProgressFrom = 500;

    QTableWidget *tblPreview = nullptr;
    QCheckBox *chkDayFirst = nullptr;
    QLabel *lblSummary = nullptr;
    QPushButton *cmdImport = nullptr;
    QPushButton *cmdImportValid = nullptr;
    QPushButton *cmdClose = nullptr;

    // The preview's columns before the file's own.
    static constexpr int ColRow = 0, ColProblem = 1;

private:
    bool Read();
    void ShowPlan();
    void Import(bool validOnly);
    QString Records(int count) const;

    Mode m_mode;
    QString m_file;
    std::optional<Exchange::ImportPlan> m_plan;
};
