/*
 * Turns the command table into one QAction per command and lets menus and toolbars share it, so a
 * caption, icon or state set by command id changes everywhere the command stands. buildFromDesign
 * has to run first: the setters, getters and addButton look the action up by id and find nothing
 * before that. A triggered action leaves the class as the execute signal carrying its id. Toolbars
 * and status panes are added afterwards by the caller and kept in lists of their own.
 */
#include "commandbars.h"

#include "commandids.h"
#include "platform/win/plaintext.h"
#include "platform/win/textdirection.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <cmath>
#include <numbers>

CommandBars::CommandBars(QMainWindow* window)
    : QObject(window)
    , m_window(window)
{
}

// Relies on the table's order: a popup must come before its children, because the parent is looked
// up among the popups made so far. A child whose parent is not found there still gets its action
// but stands in no menu.
void CommandBars::buildFromDesign()
{
    QMenuBar* menuBar = m_window->menuBar();
    for (const CommandDef& def : commandTable()) {
        auto* act = new QAction(QString::fromLatin1(def.designCaption), m_window);
        act->setData(static_cast<int>(def.id));
        act->setObjectName(QString::fromLatin1(def.keyName));
        m_actions.insert(def.id, act);
        // Each command starts with its own id as icon id; setIconId changes this later.
        m_iconIds.insert(def.id, def.id);
        if (def.place != CommandPlace::MenuPopup)
            act->setIcon(icon(def.id));
        if (def.place == CommandPlace::MenuPopup) {
            auto* menu = new QMenu(m_window);
            menu->setObjectName(QString::fromLatin1(def.keyName));
            menu->setTitle(act->text());
            // The popup's own action stands in its parent; keep our action as its handle.
            delete act;
            act = menu->menuAction();
            act->setData(static_cast<int>(def.id));
            // Replaces the entry made above, which would otherwise still point at the deleted
            // action.
            m_actions.insert(def.id, act);
            m_popups.insert(def.id, menu);
            if (!def.parent)
                menuBar->addMenu(menu);
            else if (QMenu* parent = m_popups.value(*def.parent))
                parent->addMenu(menu);
            // Popups skip the connection below, so opening a menu sends no execute signal.
            continue;
        }
        // Made for toolbar commands as well as menu items. The id is captured by value, so each
        // action sends its own.
        connect(act, &QAction::triggered, this, [this, id = def.id] { emit execute(id); });
        if (def.place == CommandPlace::MenuItem)
            if (QMenu* parent = def.parent ? m_popups.value(*def.parent) : nullptr)
                parent->addAction(act);
    }
}

// Null for an id without an action; the setters then do nothing and the getters answer with an
// empty text or false.
QAction* CommandBars::action(CommandID id) const { return m_actions.value(id, nullptr); }

QMenu* CommandBars::popup(CommandID id) const { return m_popups.value(id, nullptr); }

void CommandBars::setCaption(CommandID id, const QString& caption)
{
    if (QAction* act = action(id)) {
        act->setText(caption);
        if (QMenu* menu = popup(id))
            menu->setTitle(caption);
    }
}

QString CommandBars::caption(CommandID id) const
{
    QAction* act = action(id);
    return act ? act->text() : QString();
}

void CommandBars::setTooltip(CommandID id, const QString& tooltip)
{
    if (QAction* act = action(id))
        act->setToolTip(platform::win::plainToolTip(tooltip));
}

// While no tooltip has been set, QAction answers with one derived from its caption, so the result
// can be non-empty.
QString CommandBars::tooltip(CommandID id) const
{
    QAction* act = action(id);
    return act ? act->toolTip() : QString();
}

void CommandBars::setIconId(CommandID id, CommandID iconId)
{
    if (QAction* act = action(id)) {
        // Recorded only for a command that has an action; for other ids iconId keeps returning the
        // id itself.
        m_iconIds.insert(id, iconId);
        act->setIcon(icon(iconId));
    }
}

CommandID CommandBars::iconId(CommandID id) const { return m_iconIds.value(id, id); }

void CommandBars::setVisible(CommandID id, bool visible)
{
    if (QAction* act = action(id))
        act->setVisible(visible);
}

bool CommandBars::isVisible(CommandID id) const
{
    QAction* act = action(id);
    return act && act->isVisible();
}

void CommandBars::setEnabled(CommandID id, bool enabled)
{
    if (QAction* act = action(id))
        act->setEnabled(enabled);
}

bool CommandBars::isEnabled(CommandID id) const
{
    QAction* act = action(id);
    return act && act->isEnabled();
}

void CommandBars::setChecked(CommandID id, bool checked)
{
    if (QAction* act = action(id)) {
        // setChecked has no effect on an action that is not checkable, so this comes first; the
        // action stays checkable from then on. Checking it from code emits toggled but not
        // triggered, so no execute signal goes out.
        act->setCheckable(true);
        act->setChecked(checked);
    }
}

bool CommandBars::isChecked(CommandID id) const
{
    QAction* act = action(id);
    return act && act->isChecked();
}

namespace {
// Commands of one kind share a picture, for instance the toolbar and the menu form of the filter.
// SP_CustomBase stands for "no picture", which icon() turns into an empty QIcon.
QStyle::StandardPixmap standardPixmapOf(CommandID iconId)
{
    switch (iconId) {
    case CommandID::ID_SELECTCOLUMNS:
    case CommandID::ID_TOOLS_SELECTCOLUMNS:
        return QStyle::SP_FileDialogDetailedView;
    case CommandID::ID_REPORTWIZARD:
    case CommandID::ID_TOOLS_REPORTWIZARD:
        return QStyle::SP_FileDialogContentsView;
    case CommandID::ID_TB_FILTER:
    case CommandID::ID_TOOLS_FILTER:
        return QStyle::SP_FileDialogListView;
    case CommandID::ID_TB_DATAFILTERED:
        return QStyle::SP_DialogApplyButton;
    case CommandID::ID_TB_HELP:
    case CommandID::ID_HELP_HELP:
    case CommandID::ID_HELP_CONTENTHELP:
        return QStyle::SP_DialogHelpButton;
    case CommandID::ID_HELP_ABOUT:
        return QStyle::SP_MessageBoxInformation;
    case CommandID::ID_TAMREL_EXIT:
        return QStyle::SP_DialogCloseButton;
    case CommandID::ID_TB_ADDMEMBER:
    case CommandID::ID_TB_ADDACCOUNTANCY:
    case CommandID::ID_TB_ADDSEAT:
        return QStyle::SP_FileIcon;
    case CommandID::ID_TB_EDITMEMBER:
    case CommandID::ID_TB_VIEWACCOUNTANCY:
    case CommandID::ID_TB_EDITALYIAORKIBUD:
    case CommandID::ID_TB_EDITSEAT:
        return QStyle::SP_FileDialogInfoView;
    case CommandID::ID_TB_DELETEMEMBER:
    case CommandID::ID_TB_DELETEACCOUNTANCY:
    case CommandID::ID_TB_DELALIYAORKIBBUD:
    case CommandID::ID_TB_REMOVESEAT:
        return QStyle::SP_TrashIcon;
    case CommandID::ID_TB_EMAIL:
        return QStyle::SP_DriveNetIcon;
    case CommandID::ID_TB_ACCOUNTSTATUS:
        return QStyle::SP_DriveHDIcon;
    case CommandID::ID_TB_GROUPING:
        return QStyle::SP_DirLinkIcon;
    case CommandID::ID_TB_MEMBERSEATS:
        return QStyle::SP_DesktopIcon;
    case CommandID::ID_TB_EVENTS:
    case CommandID::ID_TB_YAHRZEIT:
        return QStyle::SP_FileDialogStart;
    case CommandID::ID_TB_MNGALYANDKIB:
        return QStyle::SP_ArrowUp;
    default:
        return QStyle::SP_CustomBase;
    }
}
// A green plus in the lower corner of a picture of size pixels: the picture's thing is added.
void paintAddBadge(QPainter& painter, int size)
{
    // The badge fills the lower right quarter: for size 32 it is 16 wide and starts at (16, 16),
    // with arms of 4.48 to each side of its centre.
    const qreal badge = size * 0.5;
    const QRectF circle(size - badge, size - badge, badge, badge);
    painter.setPen(QPen(QColor(0x1b, 0x5e, 0x20), size / 32.0 + 0.5));
    painter.setBrush(QColor(0x43, 0xa0, 0x47));
    // The outline is centred on the ellipse's edge; at size 16 it is 1 pixel wide, and the inset
    // of half a pixel keeps it inside the picture.
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(QPen(Qt::white, badge / 5, Qt::SolidLine, Qt::FlatCap));
    const QPointF centre = circle.center();
    const qreal arm = badge * 0.28;
    painter.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    painter.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
}

// The icons of adding an aliya and another honour, painted for each size a toolbar asks: the aliya is
// the upward arrow of the honours (going up to the reading) and an honour a golden star, each with the
// plus of adding.
QIcon addHonourIcon(bool aliya, QStyle* style)
{
    QIcon icon;
    for (const int size : { 16, 24, 32, 48 }) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The picture proper takes the upper left three quarters and so reaches under the badge,
        // which is therefore painted last.
        const int inner = size * 3 / 4;
        if (aliya) {
            painter.drawPixmap(0, 0, style->standardIcon(QStyle::SP_ArrowUp).pixmap(inner, inner));
        } else {
            QPolygonF star;
            const QPointF centre(inner / 2.0, inner / 2.0);
            // Ten points, outer and inner in turn, make five tips. The angle starts straight up
            // and grows by 36 degrees; the sine is subtracted because y runs downwards. For size
            // 32, inner is 24, the radii are 11.52 and 4.8, and the first tip lies at (12, 0.48).
            for (int i = 0; i < 10; ++i) {
                const qreal radius = (i % 2 ? 0.2 : 0.48) * inner;
                const qreal angle = std::numbers::pi / 2 + i * std::numbers::pi / 5;
                star << QPointF(centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle));
            }
            painter.setPen(QPen(QColor(0x9c, 0x6b, 0x00), size / 32.0 + 0.5));
            painter.setBrush(QColor(0xf4, 0xc4, 0x30));
            painter.drawPolygon(star);
        }
        paintAddBadge(painter, size);
        // Painting has to be over before the pixmap is handed to the icon, which shares its data.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}
} // namespace

QIcon CommandBars::icon(CommandID iconId)
{
    if ((iconId == CommandID::ID_TB_ADDALIYA || iconId == CommandID::ID_TB_ADDKIBBUD) && qApp) {
        static QPointer<QStyle> paintedFor;
        static QIcon aliya, honour;
        // Painted at first use and again after a change of style, since the arrow comes from the
        // style. The QPointer turns null when a style is deleted, so a new style at the same
        // address is not taken for the old one.
        if (paintedFor != qApp->style()) {
            paintedFor = qApp->style();
            aliya = addHonourIcon(true, qApp->style());
            honour = addHonourIcon(false, qApp->style());
        }
        return iconId == CommandID::ID_TB_ADDALIYA ? aliya : honour;
    }
    const QStyle::StandardPixmap sp = standardPixmapOf(iconId);
    // Without an application object there is no style to ask, so the icon is empty then too.
    if (sp == QStyle::SP_CustomBase || !qApp)
        return QIcon();
    // A style's icon reads its image files each time it is made, and many commands share one: each
    // is made once for the style in force.
    static QPointer<QStyle> cachedStyle;
    // Keyed by the standard picture, not by the command, so that the three delete commands and
    // seat removal, for example, use one entry.
    static QHash<int, QIcon> cache;
    QStyle* style = qApp->style();
    // Cached icons belong to the style that made them, so a new style empties the cache before the
    // lookup.
    if (cachedStyle != style) {
        cache.clear();
        cachedStyle = style;
    }
    auto found = cache.constFind(sp);
    if (found == cache.constEnd())
        found = cache.insert(sp, style->standardIcon(sp));
    return *found;
}

QToolBar* CommandBars::addToolbar(const QString& name)
{
    auto* bar = new QToolBar(name, m_window);
    // The object name is what toolbar(name) searches for; of two bars with one name, the one added
    // first is found.
    bar->setObjectName(name);
    bar->setMovable(false);
    m_window->addToolBar(Qt::TopToolBarArea, bar);
    m_toolbars.append(bar);
    return bar;
}

QToolBar* CommandBars::toolbar(int barIndex) const
{
    // Bar indexes begin at 2 for the first added toolbar. With three toolbars 2, 3 and 4 are
    // valid, and anything outside that range gives null.
    const int i = barIndex - 2;
    return i >= 0 && i < m_toolbars.size() ? m_toolbars.at(i) : nullptr;
}

QToolBar* CommandBars::toolbar(const QString& name) const
{
    for (QToolBar* bar : m_toolbars)
        if (bar->objectName() == name)
            return bar;
    return nullptr;
}

QAction* CommandBars::addButton(QToolBar* bar, int controlType, CommandID id, bool beginGroup, int buttonStyle)
{
    Q_UNUSED(controlType);
    Q_UNUSED(buttonStyle);
    QAction* act = action(id);
    if (!bar || !act)
        return nullptr;
    // Checked before the separator is added, so asking twice for the same button leaves no second
    // separator behind.
    if (bar->actions().contains(act))
        return act;
    // The first control of a bar gets no separator in front. The others' separators are remembered
    // by action, so that deleteControlAt can take them away together with the button.
    if (beginGroup && !bar->actions().isEmpty())
        m_separators[act].append(bar->addSeparator());
    bar->addAction(act);
    return act;
}

QList<CommandID> CommandBars::controlIds(QToolBar* bar) const
{
    QList<CommandID> ids;
    if (!bar)
        return ids;
    // Separators and actions whose data is not the number of a known command are left out of the
    // result.
    for (QAction* act : bar->actions())
        if (!act->isSeparator())
            if (const std::optional<CommandID> id = commandFromNumber(act->data().toInt()))
                ids.append(*id);
    return ids;
}

void CommandBars::deleteControlAt(QToolBar* bar, int position)
{
    if (!bar)
        return;
    // Position counts from zero over the controls without the separators: in A | B C, position 1
    // is B, which goes together with the separator before it. A position out of range, or a
    // negative one, changes nothing.
    int index = 0;
    for (QAction* act : bar->actions()) {
        if (act->isSeparator())
            continue;
        if (index++ != position)
            continue;
        // Only takes the action off the bar; it lives on for the menus and can be added again by
        // addButton.
        bar->removeAction(act);
        for (QAction* sep : m_separators.take(act)) {
            bar->removeAction(sep);
            delete sep;
        }
        return;
    }
}

QStatusBar* CommandBars::statusBar() const { return m_window->statusBar(); }

void CommandBars::addStatusPane(int paneId)
{
    auto* label = new platform::win::PlainLabel(m_window);
    label->setObjectName(QStringLiteral("StatusPane%1").arg(paneId));
    label->setContentsMargins(4, 0, 4, 0);
    // Every pane has the same stretch of 1, so the panes share out the spare width evenly.
    statusBar()->addWidget(label, 1);
    m_panes.append({ paneId, label });
}

void CommandBars::setPaneText(int paneId, const QString& text)
{
    // The direction is read when the text is set; after a change of direction the text has to be
    // set again to be treated accordingly.
    for (auto& [id, label] : m_panes)
        if (id == paneId)
            // A civil date or a Latin text in a right-to-left status bar keeps its own order.
            label->setText(label->layoutDirection() == Qt::RightToLeft ? platform::win::isolateLtrRuns(text) : text);
}

// Returns what the label holds, which in a right-to-left bar is the text after isolateLtrRuns and
// need not equal the one given to setPaneText. An unknown pane gives an empty text.
QString CommandBars::paneText(int paneId) const
{
    for (const auto& [id, label] : m_panes)
        if (id == paneId)
            return label->text();
    return QString();
}

void CommandBars::recalcLayout()
{
    // Only marks the layout as stale; Qt arranges the window again when it next activates the
    // layout.
    if (QLayout* layout = m_window->layout())
        layout->invalidate();
    m_window->updateGeometry();
}
