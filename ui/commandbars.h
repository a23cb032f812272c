#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

#include "commandids.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;
class QToolBar;

// The command bars of the main window: one action per command identifier (caption, tooltip, icon,
// visible, enabled, checked), the menu bar built from the command table, the toolbars, the status
// bar's numbered panes and temporary context popups. Every executed control, wherever it stands,
// reaches one signal with its identifier.
class CommandBars : public QObject
{
    Q_OBJECT
public:
    explicit CommandBars(QMainWindow* window);

    // Builds the menu bar and every action of the command table with its design caption.
    void buildFromDesign();

    QAction* action(CommandID id) const; // nullptr for an identifier the design does not hold
    QMenu* popup(CommandID id) const; // nullptr unless the identifier is a popup

    void setCaption(CommandID id, const QString& caption);
    QString caption(CommandID id) const;
    void setTooltip(CommandID id, const QString& tooltip);
    QString tooltip(CommandID id) const;
    void setIconId(CommandID id, CommandID iconId);
    CommandID iconId(CommandID id) const;
    void setVisible(CommandID id, bool visible);
    bool isVisible(CommandID id) const;
    void setEnabled(CommandID id, bool enabled);
    bool isEnabled(CommandID id) const;
    void setChecked(CommandID id, bool checked);
    bool isChecked(CommandID id) const;

    // The icon set: the icon of an icon number (a command identifier).
    static QIcon icon(CommandID iconId);

    // Toolbars: bar 1 is the menu bar, toolbars are numbered from 2 in the order they were added.
    QToolBar* addToolbar(const QString& name);
    QToolBar* toolbar(int barIndex) const;
    QToolBar* toolbar(const QString& name) const;
    // Adds a control of the given type (1 = button) showing the identifier's action to a toolbar.
    QAction* addButton(QToolBar* bar, int controlType, CommandID id, bool beginGroup, int buttonStyle);
    QList<CommandID> controlIds(QToolBar* bar) const; // identifiers of the bar's controls, in order
    void deleteControlAt(QToolBar* bar, int position); // position among the bar's controls (0-based)

    // Status bar panes, numbered by the caller.
    QStatusBar* statusBar() const;
    void addStatusPane(int paneId);
    void setPaneText(int paneId, const QString& text);
    QString paneText(int paneId) const;
    int paneCount() const { return static_cast<int>(m_panes.size()); }

    void recalcLayout();

signals:
    void execute(CommandID id);

private:
    QMainWindow* m_window;
    QHash<CommandID, QAction*> m_actions;
    QHash<CommandID, QMenu*> m_popups;
    QHash<CommandID, CommandID> m_iconIds;
    QList<QToolBar*> m_toolbars;
    QHash<QAction*, QList<QAction*>> m_separators; // the separator placed before a control
    QList<QPair<int, QLabel*>> m_panes;
};
