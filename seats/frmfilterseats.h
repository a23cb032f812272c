#pragma once

#include "core/db/filter.h"
#include "seats/seatcontrols.h"
#include "seats/seatrecord.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class UpDown;

// The seats filter: builds a filter on seat assignments (members, optionally with a
// family head's family, validity, hall, minyan, row, seat and Hebrew year). It always opens on its
// own defaults. Two roles, a fresh dialog for each use:
// - the seats list hands it the configuration's seats filter to edit in place; Apply replaces it,
//   Cancel and Esc empty it, the close box leaves it;
// - the report wizard, as the filter page of the seats report, hands it a copy of the report's
//   filter, shows it modally and takes the copy back only when bIsChanged.
// A bad row or seat number is reported before the filter is touched: nothing of it is lost.
class frmFilterSeats : public QDialog
{
    Q_OBJECT
public:
    // Edits filter. The services default to the running program's clock and help, as the report
    // wizard uses them; the members listed and the family heads are database's.
    frmFilterSeats(db::Database& database, mdlDB::Filter& filter,
        seats::SeatDialogServices services = seats::programSeatServices(), QWidget* parent = nullptr);

    mdlDB::Filter* filterDict() const { return m_filter; }
    bool bIsChanged = false; // True after a successful Apply
    // The full help address F1 and the help button open, the filter's own page unless a caller sets
    // another; blank: no help.
    QString m_sHelpUrl;

    void loadControls(); // exec() does it; tests may call it before showing
    seats::SeatFilterDraft draft() const;

    UpDown* UpDownYear() const { return m_upDownYear; }
    QLabel* lblHebYear() const { return m_lblHebYear; }
    QLineEdit* txtSelMember() const { return m_txtSelMember; }
    QListWidget* lslEventPerPersonal() const { return m_members; }
    QCheckBox* checkSelectGroup() const { return m_checkSelectGroup; }
    QComboBox* cboHall() const { return m_cboHall; }
    QComboBox* cboMinian() const { return m_cboMinian; }
    QComboBox* cboHoliday() const { return m_cboHoliday; }
    QLineEdit* txtRow() const { return m_txtRow; }
    QLineEdit* txtSeat() const { return m_txtSeat; }
    QPushButton* cmdApply() const { return m_cmdApply; }
    QPushButton* cmdClearAndClose() const { return m_cmdClearAndClose; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }

    int exec() override;
    void reject() override; // Esc: the cancel button

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override; // the close box changes nothing

private:
    void cmdApply_Click();
    void yearChanged(int year);
    void memberSelectionChanged();

    db::Database& m_db;
    seats::SeatDialogServices m_services;
    mdlDB::Filter* m_filter; // never null
    bool m_loaded = false;
    bool m_closeBox = false;
    QLabel* m_lblHebYear;
    QLabel* m_lblRow;
    QLabel* m_lblSeat;
    UpDown* m_upDownYear;
    QLineEdit* m_txtSelMember;
    QListWidget* m_members;
    QCheckBox* m_checkSelectGroup;
    QComboBox* m_cboHall;
    QComboBox* m_cboMinian;
    QComboBox* m_cboHoliday;
    QLineEdit* m_txtRow;
    QLineEdit* m_txtSeat;
    QPushButton* m_cmdApply;
    QPushButton* m_cmdClearAndClose;
    QPushButton* m_cmdHelp;
};
