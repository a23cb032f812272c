#pragma once

#include "appsettingsdraft.h"

#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class AppSettingsStore;

// The program's settings: funds, currency, locked years, the nickname font, custom honours,
// roles, mailing lists, entity types and the database path. Every change stays in the dialog's
// working copies until OK writes them all; Cancel and Esc discard them. After it closes the main
// window reads m_bIsChanged and reloads the open list window when it is set.
class frmAppSettings : public QDialog
{
    Q_OBJECT
public:
    explicit frmAppSettings(AppSettingsStore& store, QWidget* parent = nullptr);
    ~frmAppSettings() override;

    // True once OK has written the settings.
    bool m_bIsChanged = false;

    // Chooses a database file: (owner, title, initial file, filter) -> the path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // One list page of honours, roles or mailing lists.
    struct ListPage
    {
        QGroupBox* frame = nullptr;
        QListWidget* list = nullptr;
        QPushButton* add = nullptr;
        QPushButton* remove = nullptr;
        QGroupBox* renameGroup = nullptr;
        QLineEdit* renameBox = nullptr;
        QPushButton* rename = nullptr;
    };

    // The controls, for tests that drive the dialog as a user would.
    QTabWidget* tabs() const { return m_tabSettings; }
    QLineEdit* fundName(int i) const { return m_txtKupaName[i]; }
    QLineEdit* fundAccount(int i) const { return m_txtNum[i]; }
    QLineEdit* signBox() const { return m_txtSign; }
    QComboBox* signPosition() const { return m_cboSignPos; }
    QLineEdit* maxAmountBox() const { return m_txtMaxAmout; }
    QListWidget* lockedYears() const { return m_lstLockedYears; }
    QComboBox* nickFont() const { return m_cboNickfont; }
    QComboBox* nickCharset() const { return m_cboNickcharset; }
    const ListPage& honours() const { return m_honours; }
    const ListPage& roles() const { return m_roles; }
    const ListPage& mailingLists() const { return m_mailingLists; }
    QListWidget* entityTypes() const { return m_lstTypes; }
    QListWidget* entities() const { return m_lstTypeEntities; }
    QLineEdit* entityName() const { return m_txtEntityName; }
    QPushButton* entityAdd() const { return m_btnEntityAdd; }
    QPushButton* entityRemove() const { return m_btnEntityRemove; }
    QPushButton* entityUpdate() const { return m_btnEntityUpdate; }
    QLineEdit* dbPathBox() const { return m_txtDBPath; }
    QLabel* dbPathCutNotice() const { return m_lblDBCut; }
    QPushButton* browseButton() const { return m_cmdBrowse; }
    QPushButton* resetButton() const { return m_cmdReset; }
    QPushButton* okButton() const { return m_cmdOK; }
    QPushButton* cancelButton() const { return m_cmdCancel; }
    // The working copies as they stand.
    const AppSettingsDraft& draft() const { return m_draft; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ListKind { Honours, Roles, MailingLists };

    void buildPages();
    QWidget* buildFundsPage();
    QWidget* buildBookkeepingPage();
    QWidget* buildListPage(ListKind kind, const char* frameName, const char* listName, const char* renameName);
    QWidget* buildGeneralPage();
    QWidget* buildEntityTypesPage();
    void setCaptions();
    void loadControls();
    void loadLockedYears();
    void onLockedYearChanged(QListWidgetItem* item);
    SettingList& copyOf(ListKind kind);
    ListPage& pageOf(ListKind kind);
    bool& changedFlagOf(ListKind kind);
    bool inUse(ListKind kind, const QString& key);
    void fillList(ListKind kind);
    void onListSelection(ListKind kind);
    void onListRename(ListKind kind);
    void onListAdd(ListKind kind);
    void onListRemove(ListKind kind);
    void onTypeSelected();
    void onEntitySelected();
    void onEntityAdd();
    void onEntityUpdate();
    void onEntityRemove();
    void onBrowse();
    // Tells that a database path is longer than the program takes, naming the limit in bytes.
    void tellDbPathTooLong();
    void onOK();
    template <typename F> void guarded(F&& action);

    AppSettingsStore& m_store;
    AppSettingsDraft m_draft;
    FileChooser m_chooseFile;
    bool m_activated = false;
    bool m_lockedYearsLoading = false;
    bool m_lockedYearsUndo = false;

    QLabel* m_lblCaption;
    QTabWidget* m_tabSettings;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
    // Page 0: funds
    QGroupBox* m_frameBanks = nullptr;
    QLabel* m_lblName = nullptr;
    QLabel* m_lblAccNumber = nullptr;
    std::array<QLabel*, 5> m_lblKupa {};
    std::array<QLineEdit*, 5> m_txtKupaName {};
    std::array<QLineEdit*, 5> m_txtNum {};
    // Page 1: bookkeeping
    QGroupBox* m_frameCurrency = nullptr;
    QLabel* m_lblSign = nullptr;
    QLineEdit* m_txtSign = nullptr;
    QComboBox* m_cboSignPos = nullptr;
    QLabel* m_lblMaxAmount = nullptr;
    QLineEdit* m_txtMaxAmout = nullptr;
    QLabel* m_lblLockedYears = nullptr;
    QListWidget* m_lstLockedYears = nullptr;
    QLabel* m_lblNickFont = nullptr;
    QComboBox* m_cboNickfont = nullptr;
    QLabel* m_lblNickCharset = nullptr;
    QComboBox* m_cboNickcharset = nullptr;
    // What the nickname font boxes showed when the settings were read: OK writes a box back only
    // when the user changed it, so a stored value the boxes do not list is kept.
    int m_nickFontShown = -1;
    int m_nickCharsetShown = -1;
    // What the other boxes showed when the settings were read: a box the user left keeps its
    // setting as read, neither judged nor written, even when the box could show it only in part.
    int m_signPosShown = -1;
    QString m_signShown;
    QString m_maxAmountShown;
    std::array<QString, 5> m_fundNamesShown;
    std::array<QString, 5> m_fundAccountsShown;
    QString m_dbPathShown;
    // Pages 2, 4 and 5
    ListPage m_honours;
    ListPage m_roles;
    ListPage m_mailingLists;
    // Page 3: general
    QGroupBox* m_frameDBLocation = nullptr;
    QLineEdit* m_txtDBPath = nullptr;
    QPushButton* m_cmdBrowse = nullptr;
    QPushButton* m_cmdReset = nullptr;
    QLabel* m_lblDBNote = nullptr;
    // Shown only when the stored path is longer than the settings file gives back.
    QLabel* m_lblDBCut = nullptr;
    // Page 6: types
    QGroupBox* m_frameMisc = nullptr;
    QListWidget* m_lstTypes = nullptr;
    QListWidget* m_lstTypeEntities = nullptr;
    QLineEdit* m_txtEntityName = nullptr;
    QPushButton* m_btnEntityAdd = nullptr;
    QPushButton* m_btnEntityRemove = nullptr;
    QPushButton* m_btnEntityUpdate = nullptr;
};
