#pragma once

#include "core/db/filter.h"
#include "core/helptopic.h"
#include "honours/honoursenv.h"
#include "ui/commandids.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

class ColumnList;
class GridControl;
class QDialog;

// The honours view of the main window (list window of view type 2): every honour of members who
// are not inactive, or of the honours filter, with the add loops, the editor, deleting one honour
// and deleting every honour of a Hebrew year.
class frmMngAliyotForAll : public QWidget
{
    Q_OBJECT
public:
    explicit frmMngAliyotForAll(honours::HonoursEnv env, QWidget* parent = nullptr);
    ~frmMngAliyotForAll() override;

    GridControl* wndReportControl() const { return m_grid; }

    void LoadData(bool keepSettings = false);
    void viewFilters(bool bClear);
    bool IsFiltered() const;
    mdlDB::Filter* CurrentFilter() const; // the configuration's honours filter
    ColumnList* SelColumns() const;
    ColumnList* AvColumns() const;
    void ApplyRColInfo(bool changedColumnsList);
    QString HelpTopicKey() const { return mdlGUI::HelpTopicKey(mdlGUI::HelpTopic::HonoursList); }
    // Column index as text -> caption of every grid column.
    QMap<QString, QString> ColumnsTitles() const;
    void unload();

    void executeCommand(CommandID id);
    bool isCommandEnabled(CommandID id) const { return m_enabled.value(id); }
    int rowCount() const;

    // Shows a modal dialog; tests replace it to drive the dialog instead of exec().
    std::function<int(QDialog&)> runDialog;

signals:
    void helpRequested(const QString& topic); // F1 in the grid
    void statusTextChanged(const QString& text);
    void commandStatesChanged();
    void filterStateChanged(bool filtered);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddHonoursLoop(bool aliyot);
    void EditSelectedHonour();
    void DeleteSelectedHonour();
    void DeleteAllOfYear();
    void UpdateCommandsForSelection();
    void showPopup(const QPoint& pos);
    mdlDB::SqlCondition condition() const;

    honours::HonoursEnv m_env;
    GridControl* m_grid;
    bool m_loading = false;
    QMap<CommandID, bool> m_enabled;
};

namespace honoursview {
// The member's honours dialog over the owner (the members list's honours commands).
void openMemberHonours(
    clsAppConf& conf, db::Database& mainDatabase, QWidget* owner, long long memberId, const QString& caption);
} // namespace honoursview
