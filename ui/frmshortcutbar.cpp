/*
 * Shows four exclusive icon buttons in a column and reports the chosen one through two callbacks
 * handed to the constructor. A click or a call to pick toggles a button, the group's idToggled
 * signal reaches onSelected, and that passes the button's caption to m_setTitle and its id to
 * m_selectTab. m_loaded and m_execute hold back only the second callback, so the title can follow
 * a selection that should not switch anything.
 */
#include "frmshortcutbar.h"

#include "core/globals.h"
#include "core/texts.h"
#include "mirror.h"
#include "platform/win/plaintext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct ItemDef
{
    int id;
    const char* initialCaption;
    int captionId;
    int tooltipId;
    QColor colour;
    QStyle::StandardPixmap glyph;
};
// Ids must run from 1 in table order, because item() and ButtonHighlightOnly look for a button at
// id - 1.
const ItemDef kItems[] = {
    { 1, "Members", 1507, 1504, QColor(57, 143, 210), QStyle::SP_DirHomeIcon },
    { 2, "Accounting", 1508, 1505, QColor(60, 160, 90), QStyle::SP_DriveHDIcon },
    { 3, "Alyiot", 1509, 1506, QColor(200, 140, 40), QStyle::SP_ArrowUp },
    { 4, "Seats", 3220, 3219, QColor(150, 80, 170), QStyle::SP_DesktopIcon },
};

// The large icon of an item: a coloured tile with the item's glyph.
QIcon itemIcon(const ItemDef& def)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(def.colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 8, 8);
    const QIcon glyph = qApp->style()->standardIcon(def.glyph);
    p.drawPixmap(10, 10, glyph.pixmap(28, 28));
    p.end();
    return QIcon(QPixmap::fromImage(image));
}
} // namespace

frmShortCutBar::frmShortCutBar(
    std::function<void(const QString&)> setTitle, std::function<void(int)> selectTab, QWidget* parent)
    : QWidget(parent)
    , m_setTitle(std::move(setTitle))
    , m_selectTab(std::move(selectTab))
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("frmShortCutBar"));
    m_loaded = false;
    CreateShortcutBar();
    // With m_loaded still false, checking the first item sets the title but does not call
    // m_selectTab.
    m_items[0]->setChecked(true);
    onSelected(1);
    mdlGUI::ApplyFormFonts(this);
    mdlGUI::SetShortcutBarFont(this);
    if (gblnRTL)
        setLayoutDirection(Qt::RightToLeft); // the bar lays itself out with Qt's layout
    m_loaded = true;
    m_execute = true;
}

void frmShortCutBar::CreateShortcutBar()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_group->setExclusive(true);
    for (int k = 0; k < 4; ++k) {
        const ItemDef& def = kItems[k];
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(def.initialCaption) + QStringLiteral("Item"));
        button->setText(QString::fromLatin1(def.initialCaption));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(40, 40));
        button->setIcon(itemIcon(def));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(76);
        m_group->addButton(button, def.id);
        layout->addWidget(button);
        m_items[k] = button;
    }
    layout->addStretch(1);
    for (int k = 0; k < 4; ++k) {
        m_items[k]->setText(mdlParashot::GetResString(kItems[k].captionId));
        m_items[k]->setToolTip(platform::win::plainToolTip(mdlParashot::GetResString(kItems[k].tooltipId)));
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Changing the choice in an exclusive group toggles two buttons; acting on the checked one
        // alone gives one call per change.
        if (checked)
            onSelected(id);
    });
}

void frmShortCutBar::onSelected(int id)
{
    if (QToolButton* button = item(id))
        if (m_setTitle)
            m_setTitle(button->text());
    if (m_loaded && m_execute && id >= 1 && id <= 4 && m_selectTab)
        m_selectTab(id);
}

// Checks an item from code, running m_selectTab only if ItemExecute is true. The toggle signal is
// delivered inside setChecked, so m_execute can be restored right after it. An item already
// checked emits nothing, and a number outside 1 to 4 selects nothing.
void frmShortCutBar::ButtonHighlightOnly(int TaskBarItem, bool ItemExecute)
{
    m_execute = ItemExecute;
    if (TaskBarItem >= 1 && TaskBarItem <= 4)
        m_items[TaskBarItem - 1]->setChecked(true);
    m_execute = true;
}

int frmShortCutBar::selectedItemId() const
{
    // The group reports -1 when no button is checked; callers get 0 instead, which is no item's
    // id.
    const int id = m_group->checkedId();
    return id < 0 ? 0 : id;
}

QToolButton* frmShortCutBar::item(int id) const { return id >= 1 && id <= 4 ? m_items[id - 1] : nullptr; }

// click() takes the same path as the user's click, so picking the item already checked runs no
// callback.
void frmShortCutBar::pick(int id)
{
    if (QToolButton* button = item(id))
        button->click();
}
