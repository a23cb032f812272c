#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QButtonGroup;
class QToolButton;

// The shortcut bar inside the main window's docking pane: four large items, one per list window
// (ids 1 members, 2 accountancy, 3 honours, 4 seats). Picking an item switches the view; the main
// window moves the highlight without switching through ButtonHighlightOnly.
class frmShortCutBar : public QWidget
{
    Q_OBJECT
public:
    // setTitle receives the selected item's caption (the pane's title); selectTab switches the view.
    frmShortCutBar(
        std::function<void(const QString&)> setTitle, std::function<void(int)> selectTab, QWidget* parent = nullptr);

    void ButtonHighlightOnly(int TaskBarItem, bool ItemExecute);
    int selectedItemId() const; // 0 when none
    QToolButton* item(int id) const; // id 1-4
    // A user's pick of an item.
    void pick(int id);

private:
    void CreateShortcutBar();
    void onSelected(int id);

    std::function<void(const QString&)> m_setTitle;
    std::function<void(int)> m_selectTab;
    QButtonGroup* m_group;
    std::array<QToolButton*, 4> m_items {};
    bool m_loaded = false; // g_bShortcutBarLoaded
    bool m_execute = true; // g_bShortcutExecute
};
