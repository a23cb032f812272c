#pragma once

#include "columnset.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

// The column chooser: moves the columns of a list window between its shown and hidden sets, orders
// the shown ones, resets to the defaults. It edits the caller's two sets in place; OK saves them
// through the save handler, Cancel puts them back as they were when the dialog opened.
class frmSelectTblColumns : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectTblColumns(QWidget* owner = nullptr);

    void setAvailableColumns(ColumnSet* set);
    ColumnSet* AvailableColumns() const { return m_available; }
    void setSelectedColumns(ColumnSet* set);
    ColumnSet* SelectedColumns() const { return m_selected; }
    void setDefaultSelCol(const ColumnSet& set) { m_defaults = set; }
    void setColumnsTitles(const ColumnSet& titles) { m_titles = titles; }
    int m_eViewType = 0;
    bool WasCancelled() const { return m_wasCancelled; }

    // Writes the view's column sets to the settings; called by OK with the view type.
    std::function<void(int viewType)> saveColumns;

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
    void fillListFromDict(QListWidget* list, const ColumnSet* set);
    void moveSelectedItems(QListWidget* source, QListWidget* target, ColumnSet* sourceSet, ColumnSet* targetSet);
    void rebuildSelectedFromList();
    void moveSelected(int delta);
    void restoreOpeningChoice();

    ColumnSet* m_available = nullptr;
    ColumnSet* m_selected = nullptr;
    ColumnSet m_ownAvailable, m_ownSelected; // used when the caller hands no set
    ColumnSet m_defaults, m_titles;
    ColumnSet m_openingAvailable, m_openingSelected;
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
