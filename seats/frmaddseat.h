#pragma once

#include "seats/seatcontrols.h"
#include "seats/seatrecord.h"

#include <QDialog>

class QComboBox;
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;
namespace db {
class Database;
class Recordset;
}

// The seat editor: adds one seat assignment or edits one of the main database. Set m_lngRecID
// (the lng2 of the row, -1 for a new seat) before exec(); m_bIsChanged tells afterwards whether a
// row was stored.
class frmAddSeat : public QDialog
{
    Q_OBJECT
public:
    // Reads and writes the seats of database.
    explicit frmAddSeat(db::Database& database, seats::SeatDialogServices services = seats::programSeatServices(),
        QWidget* parent = nullptr);

    int m_lngRecID = -1;
    // Instead of m_lngRecID, the edited row's lng2 as the list read it where it is no whole number
    // (2.5, 1e10, a text): the editor opens the row by it, names it in its notice of values kept as
    // stored, and leaves it as stored.
    QVariant m_storedKey;
    mdlDB::RowAsRead m_asRead; // the edited row as loadControls read it
    bool m_bIsChanged = false;

    // Loads the controls for m_lngRecID; exec() does it, tests may call it before showing.
    void loadControls();
    seats::SeatDraft draft() const;

    UpDown* UpDownYear() const { return m_upDownYear; }
    QLabel* lblHebYear() const { return m_lblHebYear; }
    QLabel* lblCaption() const { return m_lblCaption; }
    QComboBox* cboMembers() const { return m_cboMembers; }
    QComboBox* cboHall() const { return m_cboHall; }
    QComboBox* cboMinian() const { return m_cboMinian; }
    QComboBox* cboHoliday() const { return m_cboHoliday; }
    QLineEdit* txtRow() const { return m_txtRow; }
    QLineEdit* txtSeat() const { return m_txtSeat; }
    QPushButton* cmdSave() const { return m_cmdSave; }
    QPushButton* cmdBack() const { return m_cmdBack; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }

    int exec() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the stored seat, and tells every field kept as stored in one notice.
    void showStoredSeat(const db::Recordset& rs);
    void tellKeptAsStored();
    void cmdSave_Click();
    void yearChanged(int year);
    void setYear(int year);

    db::Database& m_db;
    seats::SeatDialogServices m_services;
    bool m_loaded = false;
    // Stored values the editor cannot show, by column, kept until the user chooses another (see
    // SeatDraft::keptAsStored).
    QMap<QString, QVariant> m_keptAsStored;
    // The stored codes the editor shows as their numbers, naming no entry (told, stored as shown).
    QMap<QString, QVariant> m_unnamedCodes;
    QLabel* m_lblCaption;
    QLabel* m_lblHebYear;
    UpDown* m_upDownYear;
    QComboBox* m_cboMembers;
    QComboBox* m_cboHall;
    QComboBox* m_cboMinian;
    QComboBox* m_cboHoliday;
    QLineEdit* m_txtRow;
    QLineEdit* m_txtSeat;
    QPushButton* m_cmdSave;
    QPushButton* m_cmdBack;
    QPushButton* m_cmdHelp;
};
