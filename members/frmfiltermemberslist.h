#pragma once

#include "memberfilter.h"

#include "core/db/filter.h"

#include <QDialog>

#include <functional>

class clsAppConf;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The member filter dialog: which members the members list or a member report shows. The opener
// sets the public fields, shows it modally and reads them afterwards. Apply rebuilds filterDict
// from the controls and sets bIsChanged; Cancel changes nothing; Esc empties filterDict. The
// dialog always opens on its own defaults, never on the conditions it was handed.
class frmFilterMembersList : public QDialog
{
    Q_OBJECT
public:
    // Apply rebuilds filter (the members list's filter of the configuration, or a copy of a report's);
    // the mailing lists and roles offered are the configuration's, the members and their families the
    // database's.
    frmFilterMembersList(
        const clsAppConf& conf, db::Database& database, mdlDB::Filter& filter, QWidget* parent = nullptr);
    ~frmFilterMembersList() override;

    mdlDB::Filter* filterDict() const { return m_filter; }

    bool bIsChanged = false;
    bool m_bTableFilteringOnly = false;
    bool m_bShowBalanceFilter = false;
    bool m_bShowEmptySheet = false;
    QString m_sHelpUrl; // what F1 and Help open: the filter's own page unless a caller sets another

    // What the lists offer.
    QList<members::IdText> m_mailingLists;
    QList<members::IdText> m_roles;
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The controls' choices as Apply reads them.
    members::MemberFilterChoices choices() const;
    void Apply();
    void ClearAndClose();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void LoadGui();
    void growMembersList();
    void LoadFilterDialog();
    void searchMember();
    void checkFamilyGroup();
    void onEmptySheetClicked();
    void EnableAllCriteria(bool enabled);
    void EnableCriteria(bool enabled);
    void ShowHelp();
    void setRoleButtonsOff();

    db::Database& m_db;
    mdlDB::Filter* m_filter; // never null
    bool m_loaded = false;

    QLabel *m_lblCaption, *m_lblMember, *m_lblMinian, *m_lblMemverType, *m_lblEl;
    QLineEdit* m_txtSelMember;
    QListWidget *m_lslEventPerPersonal, *m_lstMemberType, *m_lstEl, *m_lstRoles;
    QCheckBox *m_checkSelectGroup, *m_ChkFamilyHead, *m_ChkEmptySheet;
    QComboBox *m_cboMinian, *m_cboFromAge, *m_cboToAge;
    QGroupBox *m_FrmRoles, *m_FrameStatus, *m_frameShevet, *m_FrameGender, *m_FrameAgesRange, *m_emailFrame,
        *m_FrameBalance;
    QLabel *m_lblFromAge, *m_lblToAge;
    QRadioButton *m_optHazan, *m_optKoreBeHaftora, *m_optVIP, *m_optAmotaMember, *m_optDevarTora, *m_optKoreBeTora;
    QButtonGroup* m_roleGroup;
    QRadioButton* m_optStatus[4];
    QRadioButton *m_optCohen, *m_optIsrael, *m_optLevi, *m_optMan, *m_optWoman, *m_OptWithEmail, *m_OptWithoutEmail,
        *m_OptionNegative, *m_OptionPositive;
    QPushButton *m_cmdApply, *m_cmdClear, *m_cmdHelp;
};
