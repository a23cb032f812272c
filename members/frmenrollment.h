#pragma once

#include "memberrecord.h"
#include "memberscontext.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class HebDateToggle;
class NullableDateEdit;

// The member card: adds or edits one person. The caller sets MemberID ("" for a new member) or a
// mode, shows it modally and then reads m_bIsChanged, MemberID and ExitCode.
class frmEnrollment : public QDialog
{
    Q_OBJECT
public:
    explicit frmEnrollment(const members::MembersContext& context, QWidget* parent = nullptr);

    QString MemberID() const { return m_memberId; }
    void setMemberID(const QString& id) { m_memberId = id; }

    bool m_bIsChanged = false;
    int ExitCode = 1; // 0 saved, 1 cancelled or closed, 2 next row, 3 previous row
    bool m_bOpenInChildMode = false;
    bool m_bOpenInSpouseMode = false;
    std::optional<members::HeadValues> m_pImportDataRS; // the family head a new child or spouse copies
    bool m_bPictureIsChanged = false;
    QString m_sPicturePath;

    QPushButton* cmdPrev() const { return m_cmdPrev; }
    QPushButton* cmdNext() const { return m_cmdNext; }

    // The card's values as the save would store them.
    members::MemberDraft draft() const;
    // The OK button's work: checks, the add-spouse question, the save. False when the card stays open.
    bool save();

    // Proposes the bar/bat-mitzva portion from the birth date.
    void ComputeMitzvaPortion();

    // OK checks the card and keeps its values for the caller, who saves them; nothing is written.
    bool m_bKeepDraftOnly = false;
    // The values OK accepted in that mode; nothing when the card was cancelled.
    const std::optional<members::MemberDraft>& acceptedDraft() const { return m_acceptedDraft; }

    // Opens a new card in spouse mode for the head values, over this card, which stays open beneath
    // it, and returns the spouse typed there, not yet saved: the card saves both once it closes. After a failed save
    // the card shows again the spouse typed before. Replaceable so that the add-spouse step can be driven without a
    // second modal window.
    std::function<std::optional<members::MemberDraft>(const members::HeadValues&)> openSpouseCard;
    // The file dialog of the add-picture button: (owner, filter) -> the chosen path, "" when cancelled.
    std::function<QString(QWidget* owner, const QString& filter)> choosePictureFile;

    // A new card shows these values when it opens instead of empty or copied ones.
    void showDraft(const members::MemberDraft& draft) { m_draftToShow = draft; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    QLineEdit* lineEdit(const char* name, int maxLength);
    QWidget* buildGeneralPage();
    QWidget* buildCommunicationPage();
    QWidget* buildCommunityPage();
    QWidget* buildFamilyPage();
    QBoxLayout* buildButtons();
    void connectReactions();
    void InitCardCombos();
    void LoadMember();
    void SetFieldLengths();
    void FillSpouseCandidates(bool bMan);
    // Names in one notice every stored value the card shows as another (m_keptAsStored).
    void tellKeptAsStored();
    void ApplyGenderRules(bool bMan);
    void onWomanClicked();
    // After the user chose the gender: the honour boxes show what the OK stores.
    void showHonoursToStore(bool man);
    void onStatusClicked(int index);
    void onFamilyHeadClicked();
    void updateSpouseGroup();
    void onAddPicture();
    void onRemovePicture();
    void showPicture();
    void onHebrewDateButton(bool birth);
    void ShowCardHelp();
    int GetSelectedStatus() const;
    int GetSelectedTribe() const;
    void showRefusal(const members::Refusal& refusal);
    void selectByData(QComboBox* combo, int value, int defaultIndex);
    void setBirth(const QDateTime& value, bool fromUser);

    members::MembersContext m_ctx;
    QString m_memberId;
    QString m_storedPicturePath;
    mdlDB::RowAsRead m_asRead; // the member's row as LoadMember read it
    QMap<QString, std::pair<QVariant, QVariant>> m_keptAsStored; // codes kept as stored (MemberDraft)
    // The stored Hebrew days that are not their civil dates' (by the date's column), as the notice names them.
    QMap<QString, QString> m_hebrewDaysKept;
    // Stored codes that name no entry of their lists, by column, shown as their numbers.
    QMap<QString, int> m_codesNotNamed;
    // Whether the stored picture path leads to one of the program's own files.
    bool m_pictureIsProgramFile = false;
    QSet<int> m_storedRoles; // the roles and mailing lists as LoadMember read them
    QSet<int> m_storedMailingLists;
    bool m_bLoaded = false;
    std::optional<members::MemberDraft> m_acceptedDraft;
    std::optional<members::MemberDraft> m_draftToShow;
    // The spouse last typed for this card; kept while the save of both fails, for the next try.
    std::optional<members::MemberDraft> m_typedSpouse;

    QLabel* m_lblCaption;
    QLabel* m_lblMemberID;
    QTabWidget* m_tabDetails;
    // General
    QLabel* m_imgMember;
    QLineEdit *m_txtLastName, *m_txtFirstName, *m_txtID, *m_txtMiddleName, *m_txtNickName, *m_txtComment;
    NullableDateEdit* m_dtBirthdayDate;
    HebDateToggle* m_dtBirthDayHebDateToggle;
    QComboBox* m_cboSedra;
    QRadioButton *m_optMan, *m_optWoman, *m_optCohen, *m_optLevi, *m_optIsrael;
    QPushButton *m_btnJC, *m_cmdAddPicture, *m_cmdRemovePicture;
    // Communication
    QLineEdit *m_txtAddress, *m_txtCity, *m_txtCountry, *m_txtZip, *m_txtEmailAddress, *m_txtTelHome, *m_txtTelWork,
        *m_txtMobile1, *m_txtFax;
    QListWidget* m_lstEl;
    // Community
    QComboBox *m_cboMinian, *m_cboMemberType, *m_cboTradition;
    QLineEdit* m_txtRebait;
    QCheckBox *m_chkVIP, *m_chkPrayer, *m_chkKoreTora, *m_chkDevarTora, *m_chkKoreHTora, *m_chkAmotaMember;
    QListWidget* m_lstRoles;
    // Family
    QLineEdit *m_txtFatherName, *m_txtMotherName, *m_txtBlessedList;
    QRadioButton* m_optStatus[4];
    // A stored tribe or marital status that no button names: no button is checked and the code is
    // stored again as it was until one is chosen.
    // The honour boxes' ticks as they stood when the user made the member a woman, shown again when
    // the user makes the member a man again; none while the member is shown as read or as a man.
    std::optional<std::array<bool, 3>> m_honoursBeforeWoman;
    int m_storedTribe = 2;
    int m_storedStatus = 0;
    QCheckBox* m_ChkFamilyHead;
    QGroupBox* m_FrameSpose;
    QGroupBox* m_frmBlessList;
    NullableDateEdit* m_dtMarriageDate;
    HebDateToggle* m_dtHebMarriageDateToggle;
    QPushButton* m_cmdJC1;
    QComboBox* m_cboSpose;
    // Buttons
    QPushButton *m_cmdOK, *m_cmdCancel, *m_cmdHelp, *m_cmdPrev, *m_cmdNext;
};
