#pragma once

#include "core/db/filter.h"

#include <QDate>
#include <QDialog>

#include <functional>

namespace db {
class Database;
}

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class UpDown;

// The filter of the personal-events report (type 10) and of the greeting-card report (type 11),
// opened by the report wizard on a copy of the request's filter. OK replaces the filter and sets
// bIsChanged; Cancel and Esc leave it untouched. It always opens on its defaults:
// all members, no event type, the coming week.
class frmFilterPersonalEvents : public QDialog
{
    Q_OBJECT
public:
    // The members offered are the database's; filter: the filter OK replaces, which outlives the dialog.
    frmFilterPersonalEvents(db::Database& database, mdlDB::Filter& filter, QWidget* parent = nullptr);

    mdlDB::Filter& filterDict() const { return m_filter; }
    bool IsGreetingsReport = false; // event types 2 and 3 not offered, and excluded by OK
    bool DontShowMembers = false; // no member choice
    bool bIsChanged = false;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The load sequence; showing the dialog runs it once.
    void load();
    void OK();

    QComboBox* membersCombo() const { return m_cboMembers; }
    QListWidget* eventTypes() const { return m_lslEventPerPersonal; }
    QRadioButton* dateOption() const { return m_optTakeDateFilter; }
    QRadioButton* readingOption() const { return m_optTakeParashaFilter; }
    QDateEdit* fromDate() const { return m_FromDate1; }
    QDateEdit* toDate() const { return m_ToDate1; }
    UpDown* yearUpDown() const { return m_UpDownYear; }
    QComboBox* readings() const { return m_cboSedra; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updatePeriodControls();
    void onYearChanged(int year);
    void ResetToThisWeek();
    void pickHebrewDate(QDateEdit* picker);

    db::Database& m_db;
    mdlDB::Filter& m_filter;
    bool m_bLoaded = false;
    bool m_loadRun = false;
    bool m_bAutoCompleting = false;

    QLabel *m_lblCaption, *m_lblMember, *m_lblEventType, *m_lblFrom1, *m_lblTo1, *m_lblYear, *m_lblHebyear, *m_lblSedra;
    QComboBox *m_cboMembers, *m_cboSedra;
    QListWidget* m_lslEventPerPersonal;
    QGroupBox* m_FrameDate;
    QRadioButton *m_optTakeDateFilter, *m_optTakeParashaFilter;
    QDateEdit *m_FromDate1, *m_ToDate1;
    QPushButton *m_cmdJCFrom, *m_cmdJCTo, *m_cmdApply, *m_cmdClearAndClose;
    UpDown* m_UpDownYear;
};
