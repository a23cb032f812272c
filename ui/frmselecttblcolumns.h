#pragma once

#include "config/columnlist.h"
#include "ui/commandids.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

// The column chooser: moves the columns of a list window between its shown and hidden sets, orders
// the shown ones, resets to the defaults. It edits the caller's two sets in place; OK saves them
// through the save handler when they changed, Cancel puts them back as they were when the dialog opened.
class frmSelectTblColumns : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectTblColumns(QWidget* owner = nullptr);

    void setAvailableColumns(ColumnList* set);
    ColumnList* AvailableColumns() const { return m_available; }
    void setSelectedColumns(ColumnList* set);
    ColumnList* SelectedColumns() const { return m_selected; }
    void setDefaultSelCol(const ColumnList& set) { m_defaults = set; }
    void setColumnsTitles(const ColumnList& titles) { m_titles = titles; }
    ViewType m_eViewType = ViewType::Members;
    bool WasCancelled() const { return m_wasCancelled; }

    // Writes the view's column sets to the settings; called by OK with the view.
    std::function<void(ViewType view)> saveColumns;

    // Fills the lists from the sets; the caller calls it after setting them (the dialog's load).
    void InitDialog();

    // The buttons' actions, callable without clicking.
    void cmdAdd_Click();
    void cmdRemove_Click();
    void cmdMoveUp_Click();
    void cmdMoveDown_Click();
    void cmdReset_Click();
    void OKButton_Click();
    void cmdCancel_Click();

    QListWidget* lstAvailableCol() const { return m_lstAvailable; }
    QListWidget* lstSelectedCol() const { return m_lstSelected; }

protected:
    void reject() override;

private:
    void fillListFromDict(QListWidget* list, const ColumnList* set);
    void moveSelectedItems(QListWidget* source, QListWidget* target, ColumnList* sourceSet, ColumnList* targetSet);
    void rebuildSelectedFromList();
    void moveSelected(int delta);
    void restoreOpeningChoice();

    ColumnList* m_available = nullptr;
    ColumnList* m_selected = nullptr;
    ColumnList m_ownAvailable, m_ownSelected; // used when the caller hands no set
    ColumnList m_defaults, m_titles;
    ColumnList m_openingAvailable, m_openingSelected;
    bool m_wasCancelled = true;

    QLabel* m_lblCaption;
    QLabel* m_lblAvailable;
    QLabel* m_lblSelected;
    QListWidget* m_lstAvailable;
    QListWidget* m_lstSelected;
    QPushButton* m_cmdMoveUp;
    QPushButton* m_cmdMoveDown;
    QPushButton* m_cmdAdd;
    QPushButton* m_cmdRemove;
    QPushButton* m_OKButton;
    QPushButton* m_cmdCancel;
    QPushButton* m_cmdReset;
};
