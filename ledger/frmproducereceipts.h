#pragma once

#include "ledger/receiptsprint.h"
#include "reports/engine/clsreportparams.h"
#include "reports/run/reportrunner.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

class clsAppConf;
class GridControl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
namespace db {
class Database;
}
namespace rpt {
struct LaidOutReport;
struct PrintFailure;
} // namespace rpt

// The receipts dialog: chooses whose receipts to print, their size and ranges, previews them in
// the report viewer or prints them at once, and after a confirmed production print gives the
// printed rows their numbers. The dialog stays open for further runs; the caller reloads after it.
class frmProduceReceipts : public QDialog
{
    Q_OBJECT
public:
    // The runs compose, style, number and show their receipts by the configuration, which also keeps
    // the grid's sort order for the run and the choices for the next opening; mainDb holds the rows
    // and the members, reportsDb the runs' working tables.
    frmProduceReceipts(clsAppConf& conf, std::shared_ptr<db::Database> mainDb, std::shared_ptr<db::Database> reportsDb,
        QWidget* parent = nullptr);
    ~frmProduceReceipts() override;

    ReportType m_eReceiptReportType = ReportType::ProduceReceipts; // or ReportType::ReprintReceipts; set before showing

    // (Re)loads the minyan and member lists (resetAll) and the grid of other receipts, which is read
    // only once its tab has shown; keepSettings first keeps the grid's layout.
    void LoadData(bool resetAll, bool keepSettings);
    void LoadGUI();
    // The first showing loads the dialog.
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    // The choices of the dialog as one run.
    ledger::ReceiptsChoice choice() const;
    // The six checks before a run; false after showing the refusal.
    bool ValidateReceiptsRequest();

    void cmdPreview_Click();
    void cmdSubmit_Click();

    // The printer that receipts printed at once go to, without a printer dialog (default: the
    // default printer; where none is installed, the PDF file that the user names). Tests give a
    // PDF file. Returns the one it replaces.
    using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;
    static PrinterSource setPrinterSource(PrinterSource source);
    // Prints laid-out receipts on that printer; true when printing finished, else false with the
    // failure (rpt::printLaidOutReport). Tests replace it.
    using DirectPrinter
        = std::function<bool(const rpt::LaidOutReport& report, QPrinter& printer, rpt::PrintFailure* failure)>;
    static DirectPrinter setDirectPrinter(DirectPrinter printer);
    // Today's date printed on the receipts (default: the real clock).
    static void setClock(std::function<QDate()> today);
    static QDate today();
    // The runs: the receipts type's design steps (the shared field composer, dated by the dialog's
    // clock, and the shared style fixer), which tests may replace, its progress and its printing.
    reportrun::ReportRunner& runner() { return m_runner; }

    QLabel* lblCaption;
    QTabWidget* RecTrgTabs;
    QComboBox* cboMinian;
    QCheckBox* optSelAll;
    QListWidget* lslEventPerPersonal;
    QCheckBox* selectAllGrid;
    GridControl* wndReportControl;
    QRadioButton* OptionSmall;
    QRadioButton* OptionMedium;
    QRadioButton* OptionLarge;
    QCheckBox* CheckHalfPage;
    QWidget* FrameRecNumbers;
    QCheckBox* checkRecNumbers;
    QLineEdit* txtFrom;
    QLineEdit* txtTo;
    QCheckBox* chkBookNumberRange;
    QSpinBox* txtFromBookNumber;
    QSpinBox* txtToBookNumber;
    QCheckBox* chkGrayScale;
    QLabel* lblCustomizeFooterTitle;
    QLineEdit* txtCustRepFooter;
    QLineEdit* txtCustRepFooter1;
    QPushButton* cmdPreview;
    QPushButton* cmdSubmit;
    QPushButton* cmdBack;
    QPushButton* cmdHelp;

    // The first receipt number of the last run.
    qint64 lastFirstNumber() const { return m_firstNumber; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    clsAppConf& m_conf;
    // The parts of the window, each made with its controls; the constructor makes them in the order
    // that the Tab key goes through them.
    QWidget* buildMembersTab(); // receipts for members: a minyan's members to choose from
    QWidget* buildOthersTab(); // receipts for others: their rows to choose from
    QGroupBox* buildSizeFrame(); // the receipts' size
    QGroupBox* buildReceiptNumbersFrame(); // the range of receipt numbers
    QGroupBox* buildBookNumbersFrame(); // the range of receipt books
    QHBoxLayout* buildButtons();
    void layOut(QGroupBox* frameMode, QGroupBox* frameNumbers, QGroupBox* books, QHBoxLayout* buttons);
    void connectControls();

    void run(reportrun::Output output);
    // Chooses the run's rows and its first number, fills the request and keeps the choices.
    void PrepareReceiptsReport(const ledger::ReceiptsChoice& c);
    void CloseReceipts(int printedCount);
    // After a print of a production run: numbers the printed receipts (CloseReceipts) and reloads
    // the grid, keeping every choice.
    void numberPrintedAndReload(int printedCount);
    void sizeChanged();
    void minyanChanged();
    void selectAllMembers(bool on);
    // A "choose all" box that reads checked while its list has no row chosen (the rows read again
    // after a numbering run, the members listed again) is unchecked, so that it reads as the choice.
    void followMembersChoice();
    void followOthersChoice();
    void numberRangeChanged();
    // Reads the grid of other receipts and restores its stored layout.
    void loadOthers();
    void saveGridLayout();
    void showHelp();

    std::shared_ptr<db::Database> m_main;
    clsReportParams m_oRepParams;
    reportrun::ReportRunner m_runner;
    std::vector<qint64> m_rows; // the rows of the last run, in print order
    qint64 m_firstNumber = 0;
    bool m_bIsLoaded = false;
    bool m_minyanReady = false;
    bool m_othersLoaded = false; // the grid of other receipts has been read
    bool m_choosingAllMembers = false; // the members list is being chosen or unchosen as a whole
};
