#pragma once

#include "core/dictionary.h"
#include "honours/honoursenv.h"
#include "reports/engine/clsreportparams.h"
#include "reports/run/reportrunner.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The report wizard: the modal dialog in which the user builds a report of the types 0 to 14 in
// five steps (type and spreadsheet option; sort and filter; sub-title and footer; columns; page
// layout) and shows it in the report viewer or sends it to a spreadsheet. Each control writes its
// value into the wizard's report request as it changes; the run reads the rest. After a run the
// wizard shows again with every choice as it was; it ends only through Cancel, Esc or the close
// box, after the user confirms.
class frmWizard : public QDialog
{
    Q_OBJECT
public:
    // conf: the settings the reports read and the wizard keeps (the column choices, the options of
    // the reports, the default filters); mainDb and reportsDb: the two databases of the runs. The
    // wizard keeps the settings by reference and shares the databases.
    frmWizard(clsAppConf& conf, std::shared_ptr<db::Database> mainDb, std::shared_ptr<db::Database> reportsDb,
        QWidget* parent = nullptr);
    ~frmWizard() override;

    // What the wizard reaches outside itself; tests replace these.
    // Shows a dialog modally (a filter dialog, the report viewer).
    std::function<int(QDialog& dialog)> execDialog;
    // Today's date for the default filters, the filter dialogs and the report run.
    std::function<QDate()> today;
    // The main database and the help of the honours filters (their clock is today above).
    honours::HonoursEnv honoursEnv;

    // The request and the run, for the run and for tests: the runner's steps, progress and spreadsheet
    // opener are the wizard's, its viewer shows by execDialog and its clock is today.
    clsReportParams& request() { return m_oReportParams; }
    reportrun::ReportRunner& runner() { return m_runner; }
    clsReportGenerator& generator() { return m_runner.generator(); }
    const Dictionary& selectedColumns() const { return m_oSelColumns; }
    int currentStep() const { return m_lCurrentStep; }
    // The path of the last spreadsheet written, for tests.
    QString lastSpreadsheet() const { return m_runner.lastSpreadsheet(); }

    // Navigation and commands, as the buttons run them.
    void ShowStep(int step);
    void goNext();
    void goPrevious();
    void RunReport();
    void openFilter();
    void clearFilter();
    void moveColumn(int delta);
    void resetColumns();
    void showAdvanced();
    void showAdvancedFormat();
    // True when the user confirms leaving the wizard.
    bool ConfirmCancel();

    // Shows the wizard modally; after each run it is shown again until the user leaves it.
    int exec() override;

    QLabel* lblCaption;
    QGroupBox* fraStep[5];
    QLabel* imgStep[5];
    QLabel* lblSelectReport;
    QListWidget* lstReportTypes;
    QCheckBox* chkOpenAsExcel;
    QLabel* lblSortBy;
    QComboBox* cboAscDesc;
    QComboBox* cboSortingCriteria;
    QLabel* lblCurrentFilter;
    QPlainTextEdit* txtFilter;
    QPushButton* cmdFilter;
    QPushButton* cmdClearFilter;
    QLabel* lblReportSubTitle;
    QLineEdit* txtReportSubTitle;
    QLabel* lblCustomizeFooterTitle;
    QLineEdit* txtCustRepFooter;
    QLabel* lblColumns;
    QListWidget* lstReportColumns;
    QPushButton* cmdMoveUp;
    QPushButton* cmdMoveDown;
    QPushButton* cmdReset;
    QPushButton* cmdAdvanced;
    QGroupBox* FramePageShape;
    QRadioButton* optPortrait;
    QRadioButton* optLandscape;
    QPushButton* cmdAdvFormat;
    QCheckBox* chkVerLines;
    QCheckBox* chkHorLines;
    QCheckBox* chkGrayScale;
    QLabel* lblPaperSize;
    QComboBox* cboPaperSize;
    QPushButton* cmdNav[5];

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void Form_Load();
    void onReportTypeClicked(int row);
    void applyTypeRules();
    void rebuildSortList();
    void onSortChosen(int index);
    void onDirectionChosen(int index);
    void LoadDefaultFilter(bool bReset);
    void refreshFilterText();
    void FillColumnsList(bool bDefault);
    void onColumnChanged(QListWidgetItem* item);
    void rebuildSelColumns();
    void ApplyLabelSubType(int subType);
    void ShowWizardHelp();
    bool skipsTitleSteps() const;
    ReportType selectedType() const;

    int m_lCurrentStep = 0;
    clsAppConf& m_conf;
    clsReportParams m_oReportParams;
    reportrun::ReportRunner m_runner;
    Dictionary m_oSelColumns; // column index -> column index, in display order
    Dictionary m_oSortColumns; // sort entry position -> column index
    bool m_bApplyingLabelSubType = false;
    bool m_fillingColumns = false;
    bool m_fillingSort = false;
    bool m_fillingDirection = false;
    bool m_fillingTypes = false;
    bool m_inExec = false;
    bool m_showAgain = false;
    bool m_closing = false;
};
