#pragma once

#include "memberscontext.h"

#include <QDialog>
#include <QVariant>

#include <functional>

namespace members {
struct FamilyGroup;
}

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class frmEnrollment;

// The family group of one family head: his spouse and the relatives linked to him, with new
// children and spouses made through the member card. Every action writes at once; closing only
// closes. The opener sets m_lMemberID and shows it modally; loading throws when the head is missing.
class frmGrouping : public QDialog
{
    Q_OBJECT
public:
    explicit frmGrouping(const members::MembersContext& context, QWidget* parent = nullptr);

    int m_lMemberID = 0;
    // Shows a member card modally; replaceable so that tests can drive the card.
    std::function<void(frmEnrollment&)> runCard;

    // The load sequence; showing the dialog runs it once. Errors reach the caller.
    void load();

    QComboBox* spouseCombo() const { return m_cboSpose; }
    QListWidget* linkedList() const { return m_lstLinkedMembers; }
    QListWidget* availableList() const { return m_lstAvMembers; }
    QComboBox* relationCombo() const { return m_comboRelation; }

    void cmdAdd();
    void cmdRemove();
    void cmdAddNew();
    void cmdAddNewSp();
    void cmdEditMem();
    void cmdEditSp();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void FillRelations();
    void LoadGroup();
    // One notice naming the stored values the window shows as others (see members::FamilyGroup).
    void tellKeptAsStored(const members::FamilyGroup& group);
    void FillSpouseCombo();
    void UpdateButtons();
    void onSpouseChosen();
    void onRelationChosen();
    void ShowSelectedRelation();
    bool LinkChild(int memberId);
    void ShowHelp();

    members::MembersContext m_ctx;
    bool m_loaded = false;
    bool m_bLoading = false;
    bool m_bHeadIsMale = false;
    bool m_bFillingRelations = false;
    bool m_bSpouseComboBusy = false;
    // What the spouse box and the relation box show as stored: the item data they were loaded with or
    // last stored; a change that is not stored returns the box to it.
    QVariant m_shownSpouse;
    QVariant m_shownRelation;

    QLabel *m_lblCaption, *m_lblSpouse, *m_lblLnkMem, *m_lblAvMem, *m_lblSelectRelative;
    QGroupBox *m_FrameSpouse, *m_FrameGroup;
    QComboBox *m_cboSpose, *m_comboRelation;
    QPushButton *m_cmdEditSp, *m_cmdAddNewSp, *m_cmdAddNew, *m_cmdEditMem, *m_cmdAdd, *m_cmdRemove, *m_cmdOK,
        *m_cmdHelp;
    QListWidget *m_lstLinkedMembers, *m_lstAvMembers;
};
