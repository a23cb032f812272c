// The cases of the check that no window shows a text as rich text (scripts/check_plain_text.py
// --cases): each line that may show a text as rich text ends with the comment "rich text"; every other
// line must not be reported. This file is never compiled.

#include <QLabel>
#include <QMessageBox>
#include <QTextBrowser>

void richText(QWidget* parent, const QString& name, QAction* action, QStandardItem* item)
{
    auto* caption = new QLabel(parent); // rich text
    auto* named = new QLabel(name, parent); // rich text
    QLabel shown(name); // rich text
    QLabel* placed = mdlGUI::placedControl<QLabel>(parent, "lblName", 0, 0, 100, 20); // rich text
    auto owned = std::make_unique<QLabel>(parent); // rich text
    caption->setTextFormat(Qt::AutoText); // rich text
    caption->setTextFormat(Qt::RichText); // rich text
    caption->setTextFormat(format); // rich text
    QMessageBox::information(parent, QString(), name); // rich text
    QMessageBox box(parent); // rich text
    auto* asked = new QMessageBox(QMessageBox::Question, QString(), name); // rich text
    action->setToolTip(name); // rich text
    parent->setWhatsThis(name); // rich text
    QToolTip::showText(QPoint(), name); // rich text
    item->setData(name, Qt::ToolTipRole); // rich text
    if (role == Qt::ToolTipRole) // rich text
        return name;
    auto* page = new QTextBrowser(parent); // rich text
    QTextEdit note; // rich text
    const QString typed = QInputDialog::getText(parent, QString(), name); // rich text
    QProgressDialog progress(name, QString(), 0, 10); // rich text
    form->addRow(T(672), members); // rich text
    form->addRow(QStringLiteral("Row"), rowBox); // rich text
    auto* global = new ::QLabel(parent); // rich text
    auto* made = makeControl<QLabel, QWidget>(parent); // rich text
    action->setToolTip(platform::win::plainToolTip(name) + suffix); // rich text
    action->setToolTip(suffix + platform::win::plainToolTip(name)); // rich text
    tabs->setTabToolTip(0, name); // rich text
    toolBox->setItemToolTip(0, name); // rich text
    tabs->setTabWhatsThis(0, name); // rich text
    parent->setProperty("toolTip", name); // rich text
    QWhatsThis::showText(QPoint(), name); // rich text
    asked->setInformativeText(name); // rich text
    document.setHtml(name); // rich text
    QSplashScreen splash(picture); // rich text
}

using Caption = QLabel; // rich text
typedef QLabel Heading; // rich text
using Asked = QMessageBox; // rich text

class PrivateLabel : QLabel // rich text
{
};

struct StructLabel : QLabel // rich text
{
};

class VirtualLabel : public virtual QLabel // rich text
{
};

// clang-format off
class TwoBases
    : public QObject
    , protected QLabel // rich text
{
};
// clang-format on

class OwnBox : private QMessageBox // rich text
{
};

class CaptionLabel : public QLabel // rich text
{
};

void plainText(QWidget* parent, const QString& name, QAction* action, QStandardItem* item)
{
    auto* caption = new platform::win::PlainLabel(parent);
    auto* named = new platform::win::PlainLabel(name, parent);
    QLabel* placed = mdlGUI::placedControl<platform::win::PlainLabel>(parent, "lblName", 0, 0, 100, 20);
    auto* msgLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (qobject_cast<const QLabel*>(control) || qobject_cast<const QTextEdit*>(control))
        return;
    QPointer<const QLabel> kept;
    QList<QPointer<QTextBrowser>> windows;
    caption->setTextFormat(Qt::PlainText);
    // new QLabel(parent) and QMessageBox::information(...) in a comment
    const QString text = "new QLabel(parent) in a string";
    action->setToolTip(platform::win::plainToolTip(name));
    QToolTip::showText(QPoint(), platform::win::plainToolTip(name));
case Qt::ToolTipRole:
    return platform::win::plainToolTip(name);
    mdlGUI::MsgBoxEx(name, mdlGUI::vbOKOnly, QString());
    auto* note = new QPlainTextEdit(parent);
    form->addRow(caption, members);
    form->addRow(QString(), members);
    form->addRow(static_cast<QWidget*>(nullptr), members);
    form->addRow(new platform::win::PlainLabel(T(671)), year);
    platform::win::addPlainRow(form, T(672), members);
    action->setToolTip(platform::win::plainToolTip(name + suffix));
    tabs->setTabToolTip(0, platform::win::plainToolTip(name));
    toolBox->setItemToolTip(index, platform::win::plainToolTip(name));
    QWhatsThis::showText(QPoint(), platform::win::plainToolTip(name));
    parent->setProperty("tamrelRow", name);
    document.setPlainText(name);
    const int width = ready ? left : QLabelWidth;
    QLabel::staticMetaObject.className();
}

using platform::win::PlainLabel;
using Caption = platform::win::PlainLabel;

class CaptionLabel : public platform::win::PlainLabel
{
};
