#pragma once

#include "core/db/mdldb.h"
#include "core/db/rowasread.h"
#include "memberscontext.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class HebDatePicker;

// Adds or edits one memorial day of a member's relative. RecID -1 means a new row.
class frmNewYorzite : public QDialog
{
    Q_OBJECT
public:
    frmNewYorzite(const members::MembersContext& context, long long memberId, QWidget* parent = nullptr);

    long long RecID = -1;
    mdlDB::RowAsRead m_asRead; // the edited row as it was read
    mdlDB::ShownDate m_shownDate; // the stored date as the picker shows it
    // The date the picker showed when the editor opened: while the user leaves it so, the save keeps
    // the stored civil and Hebrew days as they were.
    QDateTime m_dateShown;
    QVariant m_unreadRelation; // a stored relation that names no code: kept while no other is chosen
    bool m_bIsChanged = false;

    QComboBox* comboRelation() const { return m_comboRelation; }
    HebDatePicker* datePicker() const { return m_hdpTranslateDate; }
    QLineEdit* nameBox() const { return m_txtComment; }
    QPushButton* saveButton() const { return m_cmdSave; }
    // Stores the row; false (with the message shown) when it could not be stored.
    bool save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void formLoad();

    members::MembersContext m_ctx;
    long long m_memberId;
    bool m_loaded = false;
    QLabel* m_lblCaption;
    QComboBox* m_comboRelation;
    HebDatePicker* m_hdpTranslateDate;
    QLineEdit* m_txtComment;
    QPushButton* m_cmdSave;
    QPushButton* m_cmdBack;
};
