#pragma once

#include "honours/honourrecord.h"
#include "honours/honoursenv.h"

#include <QDialog>
#include <QMap>
#include <QVariant>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDown;

// The controls the add dialogs and the editor share: the Hebrew year, the reading by portion or by
// festival, the honour type, the member and the comment.
class HonourDialogBase : public QDialog
{
    Q_OBJECT
public:
    bool m_bIsChanged = false;

    UpDown* UpDownYear() const { return m_upDownYear; }
    QLabel* lblHebYear() const { return m_lblHebYear; }
    QRadioButton* lblSedra() const { return m_lblSedra; }
    QRadioButton* lblMoed() const { return m_lblMoed; }
    QComboBox* cboSedra() const { return m_cboSedra; }
    QComboBox* cboMoed() const { return m_cboMoed; }
    QComboBox* cboType() const { return m_cboType; }
    QComboBox* cboMembers() const { return m_cboMembers; }
    QLineEdit* txtComment() const { return m_txtComment; }
    QPushButton* cmdSave() const { return m_cmdSave; }
    QPushButton* cmdBack() const { return m_cmdBack; }

protected:
    HonourDialogBase(honours::HonoursEnv env, QWidget* parent);
    // Builds the shared controls into the dialog's form; extra rows come from the subclass.
    void buildForm(int captionId, int typeLabelId, QWidget* extra);
    void fillMembers();
    void fillTypes(bool aliyot, bool kibudim);
    // Refills both reading lists for the year. Each keeps the reading the user chose (by its key, and
    // a festival's day within it) when the year has it, so that a year stepped away from and back again
    // shows the reading as before; else the portions show the year's first Shabbat and the festivals
    // the given selection (-1 none, 0 the first entry).
    void onYearChanged(int year);
    void chooseByFestival(bool byFestival);
    void setYear(int year);
    int commentLimit();
    // The dialog's fields as a draft; the festival day offset of the chosen festival entry.
    honours::HonourDraft baseDraft() const;
    void showRefusal(const honours::HonourRefusal& refusal, QWidget* focus);
    void keyPressEvent(QKeyEvent* event) override;

    honours::HonoursEnv m_env;
    int m_festivalSelectionAfterYear = -1;
    bool m_settingYear = false;
    // The reading a list is to keep across a change of year: its key and, for a festival, the day
    // within it. It follows every choice made in the list (by the user or as a row is shown), and
    // stays while a year without it shows another, until a choice is made there.
    struct WantedReading
    {
        std::optional<int> key;
        int day = 0;
    };
    WantedReading m_wantedSedra, m_wantedMoed;
    static WantedReading wantedReadingOf(const QComboBox* combo, int index);
    static int entryOf(const QComboBox* combo, const WantedReading& wanted);
    bool m_refillingReadings = false;

    QLabel* m_lblCaption;
    UpDown* m_upDownYear;
    QLabel* m_lblHebYear;
    QRadioButton* m_lblSedra;
    QRadioButton* m_lblMoed;
    QComboBox* m_cboSedra;
    QComboBox* m_cboMoed;
    QLabel* m_lblType;
    QComboBox* m_cboType;
    QComboBox* m_cboMembers;
    QLineEdit* m_txtComment;
    QPushButton* m_cmdSave;
    QPushButton* m_cmdBack;
};

// Adds one honour: frmAddAliya (types 0-9) or frmAddKibud (10-38 and the custom honours), with an
// optional pledge of the member or his family head.
class frmAddHonour : public HonourDialogBase
{
    Q_OBJECT
public:
    // Presets the member and locks the choice; an id below 0 presets nothing.
    void SetMember(int memberId) { m_presetMember = memberId; }

    bool bUseExternalInit = false;
    int externalYear = 0;
    bool externalIsParasha = true;
    int externalParashaListIndex = 0;

    QLineEdit* txtAmount() const { return m_txtAmount; }
    QComboBox* cboSubType() const { return m_cboSubType; }
    QCheckBox* checkCommitFH() const { return m_checkCommitFH; }
    QPushButton* cmdHelp() const { return m_cmdHelp; }

    // Load: fills every list and resets m_bIsChanged; showEvent runs it on every showing.
    void load();

protected:
    frmAddHonour(honours::HonoursEnv env, bool aliyot, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void lookUpFamilyHead();
    void save();

    bool m_aliyot;
    int m_presetMember = -1;
    std::optional<honours::FamilyHead> m_familyHead;
    QLineEdit* m_txtAmount;
    QComboBox* m_cboSubType;
    QCheckBox* m_checkCommitFH;
    QPushButton* m_cmdHelp;
};

class frmAddAliya : public frmAddHonour
{
    Q_OBJECT
public:
    explicit frmAddAliya(honours::HonoursEnv env, QWidget* parent = nullptr)
        : frmAddHonour(std::move(env), true, parent)
    {
    }
};

class frmAddKibud : public frmAddHonour
{
    Q_OBJECT
public:
    explicit frmAddKibud(honours::HonoursEnv env, QWidget* parent = nullptr)
        : frmAddHonour(std::move(env), false, parent)
    {
    }
};

// Changes one stored honour; its date is recomputed.
class frmEditAliaOrKibud : public HonourDialogBase
{
    Q_OBJECT
public:
    explicit frmEditAliaOrKibud(honours::HonoursEnv env, QWidget* parent = nullptr);

    QString m_sRecordID; // AliyotMgmtID of the row; set before showing
    mdlDB::RowAsRead m_asRead; // the row as LoadHonourRecord read it

    void load();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadHonourRecord();
    void FillFromHonourRecord(int year, int parashaId, const QDate& stored);
    void save();
    bool m_loaded = false;
    void tellKeptAsStored();
    // The stored reading the year does not hold as the notice names it.
    QVariant readingOutsideYearText() const;
    // Stored values the editor cannot show, by column, kept until the user chooses another (see
    // HonourDraft::keptAsStored), and the date stored with the year and reading.
    QMap<QString, QVariant> m_keptAsStored;
    // The stored codes the editor shows as their numbers, naming no entry (told, stored as shown).
    QMap<QString, QVariant> m_unnamedCodes;
    QVariant m_storedDate;
    QVariant m_storedComment;
    // A stored reading that neither list of the stored year holds (a festival the year does not have,
    // a joined portion in a year that reads it apart, a key that names no reading): its key, kept with
    // the stored year and date while the year stays the one read and no reading is chosen.
    std::optional<int> m_readingOutsideYear;
    QVariant m_storedYear;
    // The type and the reading the editor showed once the row was read: a blank stored comment stays
    // as stored while they stay, for the default comment is made of them.
    std::optional<int> m_readTypeId, m_readParashaId;
    bool m_readByFestival = false;
    int m_readFestivalDayOffset = 0;
    int m_readYear = 0;
};
