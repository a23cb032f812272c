#pragma once

#include "core/db/filter.h"
#include "core/helptopic.h"
#include "memberscontext.h"
#include "ui/commandids.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class clsAppConf;
class ColumnList;
class QAction;
class QMenu;
class GridControl;
class frmEnrollment;
class frmGrouping;
class frmPriveteEvent;
class frmYortzite;

// The members list window: the synagogue's members in a grid with their commands.
class frmMembersList : public QWidget
{
    Q_OBJECT
public:
    // The column choice and the sort memory are the configuration's.
    frmMembersList(clsAppConf& conf, const members::MembersContext& context, QWidget* parent = nullptr);
    ~frmMembersList() override;

    // ---- the list-window protocol ----
    static constexpr ViewType m_eViewType = ViewType::Members;
    // Reads the list. The first screen of rows is shown at once and the rest, with the row count in
    // the status line, follows once that screen has been drawn (at once when the grid is sorted by a
    // column of its own, so that the first screen is never out of order).
    void LoadData(bool keepSettings = false);
    // Reads the rows that a load has not read yet, now; nothing when every row is in.
    void loadRemaining();
    bool fullyLoaded() const { return !m_restPending; }
    // Rows read before the first screen is drawn (default 120).
    static void setFirstWindow(int rows);
    void viewFilters(bool bClear);
    bool IsFiltered() const;
    QString HelpTopicKey() const { return mdlGUI::HelpTopicKey(mdlGUI::HelpTopic::MembersList); }
    // Shows the columns of the list in this order (column keys "0".."7"), hides the others;
    // True first forgets the saved layout.
    void ApplyRColInfo(bool changedColumnsList, const QStringList& selectedKeys);
    // Column key to caption of every column.
    QList<QPair<QString, QString>> ColumnsTitles() const;
    void executeCommand(CommandID id);
    // Saves the sort order and layout for the run and empties the grid.
    void unload();
    // The grid layout key of the members list: its layout file and its remembered sort order.
    static QString layoutKey() { return QStringLiteral("MLIST"); }

    // ---- commands ----
    void openAddNew();
    void openUpdate();
    void openRptCtlUpdate(int row);
    void openDelete();
    void openRptCtlDelete(int row);
    void openPrivateEvent();
    void openYorzeit();
    void OpenMailSender();
    void openGrouping();
    void m_oSelectAll();
    void UpdateCommandStates();

    bool isCommandEnabled(CommandID id) const { return m_enabled.value(id, false); }
    QAction* action(CommandID id) const { return m_actions.value(id); }
    GridControl* grid() const { return m_grid; }
    int focusedRow() const;

    // What the surrounding program provides; an empty hook leaves its command without effect.
    std::function<std::optional<mdlDB::SqlCondition>()> filterCondition; // the members filter, when set
    std::function<void()> clearFilter;
    std::function<void()> openFilterDialog;
    std::function<void(const QString& addressList)> openMailDialog; // e-mail to several members
    std::function<bool(const QUrl&)> openUrl; // the desktop's link handler; false when none took the link
    std::function<void(CommandID command, long long memberId, const QString& caption)> openOtherWindow;
    // Runs the members query (SELECT text in the program's query dialect and bound values) and
    // returns its rows; by default on the context's database.
    static constexpr int kColumns = 8; // MemberID, Family, FirstName, Nickname, TelHome, MobilePhone, Email, Gender
    using Row = QVector<QVariant>;
    std::function<std::vector<Row>(const QString& sql, const QVariantList& params)> queryRows;
    // Shows a card modally; replaceable so that tests can drive the card.
    std::function<void(frmEnrollment&)> runCard;
    std::function<void(frmYortzite&)> runYortzite;
    std::function<void(frmPriveteEvent&)> runPrivateEvent;
    std::function<void(frmGrouping&)> runGrouping;
    // Keeps the columns the user has shown, hidden or moved (shown ones in display order); by default
    // in the configuration object's members column sets, written to the INI file.
    std::function<void(const ColumnList& shown, const ColumnList& hidden)> saveColumnChoice;

signals:
    void statusTextChanged(const QString& text);
    void loadFinished(); // every row of the last load is in the grid
    void commandStatesChanged();
    void filterStateChanged(bool filtered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadRest(int generation);
    void setAllEnabled(bool enabled);
    QString captionOf(int row) const;
    long long memberIdOf(int row) const;
    void focusRow(int row);
    void showPopup(const QPoint& pos);
    // A key pressed in the grid: the whole list is read first; true for the keys the list acts on.
    bool onKeyDown(int key);
    void showRowCount();
    void saveLayout();
    void restoreLayout();
    void applyNicknameFont();
    void onColumnsChangedByUser();

    clsAppConf& m_conf;
    members::MembersContext m_ctx;
    GridControl* m_grid;
    QHash<CommandID, bool> m_enabled;
    QHash<CommandID, QAction*> m_actions;
    QMenu* m_popup;
    QStringList m_selectedKeys;
    bool m_loading = false;
    // The query of the last load and its values, for reading the rows after its first screen.
    QString m_listQuery;
    QVariantList m_listParams;
    int m_loadGeneration = 0;
    bool m_restPending = false;
    bool m_restScheduled = false;
    frmYortzite* m_yortzite = nullptr;
    frmPriveteEvent* m_events = nullptr;
};
