#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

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

    QAction* action(int id) const; // nullptr for an identifier the design does not hold
    QMenu* popup(int id) const; // nullptr unless the identifier is a popup

    void setCaption(int id, const QString& caption);
    QString caption(int id) const;
    void setTooltip(int id, const QString& tooltip);
    QString tooltip(int id) const;
    void setIconId(int id, int iconId);
    int iconId(int id) const;
    void setVisible(int id, bool visible);
    bool isVisible(int id) const;
    void setEnabled(int id, bool enabled);
    bool isEnabled(int id) const;
    void setChecked(int id, bool checked);
    bool isChecked(int id) const;

    // The icon set: the icon of an icon number (a command identifier).
    static QIcon icon(int iconId);

    // Toolbars: bar 1 is the menu bar, toolbars are numbered from 2 in the order they were added.
    QToolBar* addToolbar(const QString& name);
    QToolBar* toolbar(int barIndex) const;
    QToolBar* toolbar(const QString& name) const;
    // Adds a control of the given type (1 = button) showing the identifier's action to a toolbar.
    QAction* addButton(QToolBar* bar, int controlType, int id, bool beginGroup, int buttonStyle);
    QList<int> controlIds(QToolBar* bar) const; // identifiers of the bar's controls, in order
    void deleteControlAt(QToolBar* bar, int position); // position among the bar's controls (0-based)

    // Status bar panes, numbered by the caller.
    QStatusBar* statusBar() const;
    void addStatusPane(int paneId);
    void setPaneText(int paneId, const QString& text);
    QString paneText(int paneId) const;
    int paneCount() const { return static_cast<int>(m_panes.size()); }

    void recalcLayout();

signals:
    void execute(int id);

private:
    QMainWindow* m_window;
    QHash<int, QAction*> m_actions;
    QHash<int, QMenu*> m_popups;
    QHash<int, int> m_iconIds;
    QList<QToolBar*> m_toolbars;
    QHash<QAction*, QList<QAction*>> m_separators; // the separator placed before a control
    QList<QPair<int, QLabel*>> m_panes;
};
