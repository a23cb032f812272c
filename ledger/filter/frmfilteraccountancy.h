#pragma once

#include "core/db/filter.h"
#include "ledger/filter/ledgerfilter.h"

#include <QDate>
#include <QDialog>

#include <functional>

class clsAppConf;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The ledger filter: members, sources, transaction types with the commitment kind, one fund, a
// date range, deleted rows only and a receipt-book range, turned into a filter by the rules of
// ledger/filter/ledgerfilter.h. Every opening starts from the defaults; OK replaces the whole filter,
// Cancel empties it.
class frmFilterAccountancy : public QDialog
{
    Q_OBJECT
public:
    // Edits filter; the funds are named as the configuration names them, the members and the
    // sources are the database's.
    frmFilterAccountancy(
        const clsAppConf& conf, db::Database& database, mdlDB::Filter& filter, QWidget* parent = nullptr);

    bool bIsChanged = false;
    bool m_bIsReportFilter = false;
    bool m_bIsUsedForPersonalAccRep = false;
    bool m_bIsUsedForAccSumRep = false;
    bool m_bNoKupotTransfers = false;
    QString m_sHelpUrl; // what F1 and Help open: the filter's own page unless a caller sets another
    bool ShowPersonalAccBalance() const { return m_bShowPersonalAccBalance; }

    // Fills the controls for the mode; runs when the dialog is shown, tests call it directly.
    void Load();
    // Validates and rebuilds the filter; true when it was applied.
    bool Apply();

    QLineEdit* txtSelMember;
    QListWidget* lslEventPerPersonal;
    QCheckBox* checkSelectGroup;
    QCheckBox* chkNoKupotTransfer;
    QListWidget* lstActionType;
    QListWidget* lstSources;
    QComboBox* cboTargetBank;
    QCheckBox* chkBookNumberRange;
    QLineEdit* txtFromBookNumber;
    QLineEdit* txtToBookNumber;
    QGroupBox* FrameCType;
    QRadioButton* OptionTax;
    QRadioButton* OptionDonation;
    QCheckBox* chkTakeCommDate;
    QComboBox* cboRangeType;
    QDateEdit* FromDate3;
    QDateEdit* ToDate3;
    QCheckBox* chkShowDeletedRecords;
    QPushButton* cmdApply;
    QPushButton* cmdClearAndClose;
    QPushButton* cmdHelp;

    // Today, for the defaults and the balance choice of the personal account report.
    static void setToday(std::function<QDate()> today);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const clsAppConf& m_conf;
    db::Database& m_db;
    mdlDB::Filter& m_filter;
    void onTypesChanged();
    void onMembersChanged();
    // What the widgets hold, for the rules of ledger/filter/ledgerfilter.h.
    ledger::LedgerFilterChoices choices() const;
    mdlDB::Filter& filter();
    bool m_loaded = false;
    bool m_bShowPersonalAccBalance = false;
    QDate m_dInitialToDate;
};
