#pragma once

#include "core/db/filter.h"
#include "honours/honoursenv.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class UpDown;

// The year row the three filters share: the Hebrew year in letters (or digits) beside its up-down.
struct YearRow
{
    QLabel* lblYear;
    QGroupBox* group;
    QLabel* lblHebYear;
    UpDown* upDown;
};

// The honours filter: by Hebrew year or civil dates, portion or festival, honour type, members
// (with a family head's family) and membership types. Apply rebuilds the filter it was given; Cancel
// and Esc empty it. Opened by the honours list on the configuration's honours filter and by the
// report wizard (report types 8, 12 and 13) on a copy of the request's filter.
class frmFilterAliyotAndHonor : public QDialog
{
    Q_OBJECT
public:
    // filter: the filter the dialog edits, which outlives it.
    frmFilterAliyotAndHonor(honours::HonoursEnv env, mdlDB::Filter& filter, QWidget* parent = nullptr);

    mdlDB::Filter& filterDict() const { return m_filter; }
    bool bIsChanged = false;
    bool m_bFilterParashiotReport = false; // the year alone (report types 12 and 13)
    QString m_sHelpUrl; // what F1 and Help open: the filter's own page unless a caller sets another

    YearRow year;
    QCheckBox* chkAllYears;
    QGroupBox* frameTimeRange;
    QLabel* lblFrom3;
    QDateEdit* FromDate3;
    QPushButton* cmdJCFrom;
    QLabel* lblTo3;
    QDateEdit* ToDate3;
    QPushButton* cmdJCTo;
    QGroupBox* entityFrame;
    QRadioButton* lblSedra;
    QComboBox* cboSedra;
    QRadioButton* lblMoed;
    QComboBox* cboMoed;
    QGroupBox* lblKibud;
    QRadioButton* optAliya;
    QComboBox* cboAliya;
    QRadioButton* optKibud;
    QComboBox* cboKibud;
    QLabel* lblMember;
    QLineEdit* txtSelMember;
    QListWidget* lslEventPerPersonal;
    QCheckBox* checkSelectGroup;
    QLabel* lblMemverType;
    QListWidget* lstMemberType;
    QPushButton* cmdApply;
    QPushButton* cmdClearAndClose;
    QPushButton* cmdHelp;

    void Apply();
    void ClearAndClose();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LoadGui();
    void FillControls();
    void onYearChanged(int year);
    void onMemberClicked();
    void searchMember(const QString& text);

    honours::HonoursEnv m_env;
    mdlDB::Filter& m_filter;
    bool m_loaded = false;
};

// The candidates report filter (report type 7): the reading and year, the minyanim, the counts in
// turn and the options of the computation, which go to the configuration object. Apply rebuilds the
// filter it was given; Clear and close empties it.
class frmFilterAliyotPret : public QDialog
{
    Q_OBJECT
public:
    // filter: the filter the dialog edits, which outlives it.
    frmFilterAliyotPret(honours::HonoursEnv env, mdlDB::Filter& filter, QWidget* parent = nullptr);

    mdlDB::Filter& filterDict() const { return m_filter; }
    bool bIsChanged = false;
    bool m_bMoedInFilterForAliyaPret = false;

    YearRow year;
    QRadioButton* lblSedra;
    QRadioButton* lblMoed;
    QComboBox* cboSedra;
    QComboBox* cboMoed;
    QLineEdit* txtCohenPretNum;
    QLineEdit* txtLeviPretNum;
    QLineEdit* txtIsrPretNum;
    QLineEdit* txtIsrNoFHPretNum;
    QPushButton* cmdReset;
    QListWidget* lstMinyans;
    QRadioButton* optBarMizva;
    QRadioButton* optBirthday;
    QListWidget* lstRelatives;
    QRadioButton* optTillFriday;
    QRadioButton* optTillSaturday;
    QPushButton* cmdApply;
    QPushButton* cmdClearAndClose;
    QPushButton* cmdHelp;

    void Apply();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillControls();
    void InitFilterDefaults();
    void onYearChanged(int year);

    honours::HonoursEnv m_env;
    mdlDB::Filter& m_filter;
    QString m_helpAddress;
    bool m_loaded = false;
};

// The yearly-portions report filter (report type 9), and the year picker of the honours list's
// delete-all-of-a-year command (m_bSelectingYearOnly).
class frmFilterYearlyParashiot : public QDialog
{
    Q_OBJECT
public:
    // The report filter: Apply rebuilds filter, which outlives the dialog.
    frmFilterYearlyParashiot(honours::HonoursEnv env, mdlDB::Filter& filter, QWidget* parent = nullptr);
    // The year picker: Apply sets selectedYear and writes no filter.
    explicit frmFilterYearlyParashiot(honours::HonoursEnv env, QWidget* parent = nullptr);

    mdlDB::Filter& filterDict() const { return m_filter; }
    bool bIsChanged = false;
    bool m_bLoadBarMizvaTitle = false;
    bool m_bSelectingYearOnly = false;
    int selectedYear = -1;
    QString m_sHelpLink;

    YearRow year;
    QLabel* lblEventType;
    QListWidget* lslEventPerPersonal;
    QRadioButton* optBarMizva;
    QRadioButton* optBirthday;
    QLabel* lblMinian;
    QComboBox* cboMinian;
    QListWidget* lstRelatives;
    QPushButton* cmdApply;
    QPushButton* cmdClearAndClose;
    QPushButton* cmdHelp;

    void Apply();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillControls();

    honours::HonoursEnv m_env;
    mdlDB::Filter m_pickerFilter; // the year picker's, which nothing reads
    mdlDB::Filter& m_filter;
    bool m_loaded = false;
};
