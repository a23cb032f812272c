/*
 * Gives the windows shared functions for their controls: keeping grid layouts in files, filling
 * combo boxes and member lists, reading and changing selections, completing typed text, asking for
 * a PDF name and placing a window on a screen. The numbers that fillers attach to rows as item
 * data are what the selection functions later compare and return. Saving and loading layouts share
 * a record of refused files, keyed by path, so that a failure is told once. The completion
 * functions share a busy flag owned by the caller, which keeps their own changes to the text from
 * starting another completion.
 */
#include "controlhelpers.h"

#include "config/clsappconf.h"
#include "core/db/columns/members.h"
#include "core/db/ledgerrule.h"
#include "core/db/mdldb.h"
#include "core/dictionary.h"
#include "core/errortext.h"
#include "core/fileerror.h"
#include "core/globals.h"
#include "core/inifilewrapper.h"
#include "core/log.h"
#include "core/mdlmain.h"
#include "core/msgbox.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "core/vberror.h"
#include "platform/db/database.h"
#include "platform/db/jetsql.h"
#include "platform/report/widgets/reportviewercontrol.h"
#include "ui/namerows.h"
#include "ui/storedtext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include <stdexcept>

namespace mdlGUI {

namespace {
// A row without data yields 0, as an invalid QVariant converts to 0, so it cannot be told from a
// row whose id is 0.
int itemId(const QComboBox* combo, int index) { return combo->itemData(index).toInt(); }

int itemId(const QListWidgetItem* item) { return item->data(Qt::UserRole).toInt(); }

} // namespace

// ---- grid layout files -------------------------------------------------------------------------

namespace {
// The layout files refused in this run, with why: a list reads its layout more than once as it opens,
// and the user is told once, until the file is read or saved again, or refused for another reason.
QHash<QString, FileError::Cause>& toldLayoutRefusals()
{
    // Made on the first call and kept for the whole run. Saving and loading must build the path in
    // the same way, since the path text is the key by which one clears what the other recorded.
    static QHash<QString, FileError::Cause> told;
    return told;
}
} // namespace

// Put together on each call from the current program folder. With an empty program folder it would
// be a path from the root, which is why KeepReportControlSettings tests for that first.
QString reportControlSettingsFolder() { return g_sProgramFolder + QStringLiteral("/conf/ReportControlSettings"); }

namespace {

// The layout file at path holds bytes; a file that cannot be read does not, and is written anew.
bool holdsAlready(const QString& path, const QByteArray& bytes)
{
    try {
        const std::optional<QByteArray> held = readWholeFile(path, platform::win::FileKind::Layout);
        return held && *held == bytes;
    } catch (const FileError&) {
        // A failed read is no failure of the save: the answer false leads to the write, which
        // reports its own errors.
        return false;
    }
}

} // namespace

// Writes a layout as UTF-8 under its key and throws when it cannot. The checks run from the
// outside in: the key, the folder, then what stands at the file's name. Callers that must go on
// after a failure use KeepReportControlSettings.
void SaveReportControlSettings(const QString& layoutText, const QString& key)
{
    // The key becomes part of a file name, so just the known keys are let through. An unknown one
    // is a mistake in the calling code, hence logic_error and not FileError.
    if (!mdlDB::layoutKeys().contains(key))
        throw std::logic_error(("not a layout of the program: " + key).toStdString());
    const QString folder = reportControlSettingsFolder();
    // A layout folder that leads elsewhere (a link to a folder of the user's) is not the program's to
    // fill: the start would not remove what was written there.
    if (mdlDB::ownLayoutFolder().isEmpty())
        throw FileError(QStringLiteral("The layout folder is a link, not the program's own folder: ") + folder, folder);
    if (!QDir().mkpath(folder))
        throw FileError(
            QStringLiteral("The layout folder cannot be made: ") + folder, folder, FileError::causeOfWrite(folder));
    const QString path = folder + QLatin1Char('/') + key + QStringLiteral(".txt");
    // A layout file is the program's own: a link at its name goes (never what it leads to, which a
    // save through the link would replace), as does a pipe or a device, and the layout takes its place.
    const QFileInfo standing(path);
    // exists() follows a link and is false when its target is gone, so links are tested
    // separately. QFile::remove takes away the link itself and not its target.
    if ((standing.isSymLink() || (standing.exists() && !standing.isFile())) && !QFile::remove(path))
        throw FileError(QStringLiteral("What stands at the layout's name cannot be replaced: ") + path, path,
            FileError::causeOfWrite(path));
    // The size is compared in encoded bytes, which differ from the character count for texts such
    // as Hebrew. A size that differs saves reading the old file. The link test is repeated in the
    // condition because standing may still describe the link just removed.
    const QByteArray bytes = layoutText.toUtf8();
    // A list saves its layout on every reload; a file that holds it already is not written again,
    // as a whole write waits until the disk has it.
    if (standing.isFile() && !standing.isSymLink() && standing.size() == bytes.size() && holdsAlready(path, bytes)) {
        toldLayoutRefusals().remove(path);
        return;
    }
    writeWholeFile(path, bytes, platform::win::WholeFd::Owner::Program);
    // Reached after a successful write; if the write throws, the recorded refusal stays.
    toldLayoutRefusals().remove(path);
}

// Saves like SaveReportControlSettings but turns any std::exception, an unknown key included, into
// a log entry headed by place, so the caller's work goes on without the layout.
void KeepReportControlSettings(const QString& layoutText, const QString& key, const QString& place)
{
    if (g_sProgramFolder.isEmpty())
        return; // no program folder to keep a layout file in
    try {
        SaveReportControlSettings(layoutText, key);
    } catch (const std::exception& e) {
        mdlPublic::WriteLog(place + QStringLiteral(": the layout was not saved: ") + errorDescription(e));
    }
}

// Returns the stored layout, or an empty string both when there is no file and when it was
// refused; the caller then stays with its default.
QString LoadReportControlSettings(const QString& key)
{
    const QString path = reportControlSettingsFolder() + QLatin1Char('/') + key + QStringLiteral(".txt");
    QHash<QString, FileError::Cause>& told = toldLayoutRefusals();
    // Anything may stand at a layout file's name: a pipe or a device is never waited on, nor a huge
    // file read. The list keeps its default layout until it saves its own file in that place.
    try {
        const std::optional<QByteArray> layout = readWholeFile(path, platform::win::FileKind::Layout);
        // A good read ends the silence about this file, so the same cause is told again if it
        // comes back later.
        told.remove(path);
        return layout ? QString::fromUtf8(*layout) : QString();
    } catch (const FileError& e) {
        // Told when the path has no record or its recorded cause differs. Two failed reads with
        // one cause give one message; a successful save between them would give two.
        if (const auto before = told.constFind(path); before == told.constEnd() || *before != e.cause()) {
            // Recorded before the message is shown, so that another read of this layout while the
            // message stands finds the record.
            told.insert(path, e.cause());
            ShowFailure(UserText::composed(mdlDB::fileReadNotice(e) + u' ' + mdlParashot::GetResString(4133)),
                QStringLiteral("LoadReportControlSettings"), vbExclamation);
        }
        return QString();
    }
}

void KeepColumnChoice(clsAppConf& conf, int tableType, const QString& place)
{
    try {
        conf.SaveTblColumnsSel(tableType);
    } catch (const std::exception& e) {
        // The file the configuration writes, as its failure names it.
        const auto* file = dynamic_cast<const FileError*>(&e);
        // A FileError names the file that really failed; for other exceptions the configuration's
        // own path is shown.
        ShowFailure(UserText(3957).pathArg(1, file ? file->path() : conf.iniFilePath()), e, place, vbExclamation);
    }
}

// ---- fillers -----------------------------------------------------------------------------------

void FillTransactionTypesList(QComboBox* combo, const QString& excludedIds)
{
    combo->clear();
    // The text number is 1899 plus the code, so code 1 takes text 1900; the code itself becomes
    // the row's data, by which exclusions find it.
    for (const TransactionType type : kTransactionTypes)
        combo->addItem(mdlParashot::GetResString(1899 + transactionCode(type)), transactionCode(type));
    // Empty parts are dropped, so "1,,2" excludes two codes and an empty string none. A part that
    // is not a number is reported and skipped, and the rest still apply.
    for (const QString& part : excludedIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok) {
            MsgBoxEx(QStringLiteral("Type mismatch 13"), 0, QString());
            continue;
        }
        // The default of -1 matters: with an excluded code that is not in the list nothing is
        // selected, so the test below removes nothing. Otherwise the row that happened to be
        // current would go.
        SelectComboByItemData(combo, id, -1);
        if (combo->currentIndex() >= 0)
            combo->removeItem(combo->currentIndex());
    }
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void FillCashBoxCombo(QComboBox* combo, const clsAppConf& conf, bool withFirstItem, int firstItemTextId)
{
    combo->clear();
    // The extra row carries -1, which no fund uses, as the funds are numbered from 0.
    if (withFirstItem)
        combo->addItem(mdlParashot::GetResString(firstItemTextId), -1);
    // Funds 0 to 4 take texts 1720 to 1724. A custom name and account follow after commas where
    // they are not blank, so a fund may read "text, name, account".
    for (int fund = 0; fund <= 4; ++fund) {
        QString text = mdlParashot::GetResString(1720 + fund);
        if (const FundName* custom = conf.m_oBanksCustomNames.find(fund)) {
            if (!custom->sName.trimmed().isEmpty())
                text += QStringLiteral(", ") + custom->sName;
            if (!custom->sAccount.trimmed().isEmpty())
                text += QStringLiteral(", ") + custom->sAccount;
        }
        combo->addItem(text, fund);
    }
    FitComboToStoredTexts(combo);
    combo->setCurrentIndex(0);
}

// Adds to the rows that the combo holds already, as it does not clear it. For a kind without
// entries the combo is left untouched.
void FillEntityTypesCombo(const clsAppConf& conf, int kind, QComboBox* combo, int currentId)
{
    if (!combo)
        return;
    const IdNameDictionary* entities = conf.m_oEntitiesTypes.find(kind);
    if (!entities)
        return;
    for (const auto& [id, name] : *entities) {
        // The data keeps the low 16 bits as a signed number, so an id of 40000 is stored as
        // -25536. The comparison with currentId below uses the id as the dictionary holds it.
        combo->addItem(name, int(qint16(id)));
        if (id == currentId)
            combo->setCurrentIndex(combo->count() - 1);
    }
    FitComboToStoredTexts(combo);
}

namespace {

// Lists the members that the condition (a WHERE clause or nothing) selects, with its values.
void fillMembers(db::Database& database, QListWidget* list, QMap<int, MemberListDetail>* details,
    const mdlDB::SqlCondition& condition, bool withRelation)
{
    if (details)
        details->clear();
    list->clear();
    db::Recordset rs
        = database.OpenRecordset(QStringLiteral("SELECT MemberID, FirstName, Family, Percent, FemilyHead, ")
                + Members::Relation + QLatin1Char(' ') + QStringLiteral("FROM Members ") + condition.sql
                + QStringLiteral(" order by Family,FirstName "),
            condition.params);
    // Names and ids grow in step, one pair for each record, because FillNameRows gets them as two
    // parallel lists.
    QStringList names;
    QList<int> ids;
    while (!rs.Eof()) {
        const QVariant relation = rs.value(Members::Relation);
        // -1 stands for no relation, both when the caller does not want it and when the field is
        // null.
        const int r = withRelation && relation.isValid() && !relation.isNull() ? relation.toInt() : -1;
        names << FormatNameWithRelation(rs.value(QStringLiteral("FirstName")), rs.value(QStringLiteral("Family")), r);
        const int id = mdlDB::lngClearNull(rs.value(QStringLiteral("MemberID")), 0);
        ids.push_back(id);
        // The first record of an id supplies its details; a repeated id still gets its own row in
        // the list.
        if (details && !details->contains(id))
            details->insert(id,
                MemberListDetail { mdlDB::dblClearNull(rs.value(QStringLiteral("Percent")), 0),
                    mdlDB::boolClearNull(rs.value(QStringLiteral("FemilyHead")), false) });
        rs.MoveNext();
    }
    // The names go into the list in one insertion (one at a time, each insertion told to the view cost
    // most of the filling of a long list), as rows of one size that the view does not measure one by one.
    FillNameRows(list, names, ids);
    list->scrollToTop();
}

} // namespace

// The condition goes into the SQL as it stands and without parameters, so it must be empty or a
// complete WHERE clause with its values written in.
void FillMembersList(db::Database& database, QListWidget* list, QMap<int, MemberListDetail>* details,
    const QString& condition, bool withRelation)
{
    fillMembers(database, list, details, { condition, {} }, withRelation);
}

// The filter's values travel as query parameters. An empty filter must leave out the word WHERE,
// since WHERE with nothing after it is not valid SQL.
void FillMembersList(db::Database& database, QListWidget* list, QMap<int, MemberListDetail>* details,
    const mdlDB::Filter& filter, bool withRelation)
{
    fillMembers(database, list, details,
        filter.isEmpty() ? mdlDB::SqlCondition() : QStringLiteral("WHERE ") + mdlDB::sqlCondition(filter),
        withRelation);
}

// Blank text stores null and a whole number is stored as int. Anything else, such as "1.5", throws
// before the field is changed.
void SetFieldFromText(db::Field field, const QString& text)
{
    if (text.trimmed().isEmpty()) {
        field.setValue(QVariant());
        return;
    }
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error("Type mismatch");
    field.setValue(number);
}

// ---- selection and counting --------------------------------------------------------------------

void SelectComboByItemData(QComboBox* combo, int value, int defaultIndex)
{
    if (!combo) {
        MsgBoxEx(QStringLiteral("Object variable not set 91"), 0, QString());
        return;
    }
    // Set before the search, so it stands when no row matches. The first match wins, and both
    // sides are cut to 16 bits: 65535 finds a row with -1.
    combo->setCurrentIndex(defaultIndex);
    for (int i = 0; i < combo->count(); ++i)
        if (qint16(itemId(combo, i)) == qint16(value)) {
            combo->setCurrentIndex(i);
            return;
        }
}

// Shows a code that the combo does not list as a new row with its number, so the stored value
// stays visible and selected. Returns whether a row was there before the call; the added row stays
// until the combo is refilled.
bool SelectStoredCode(QComboBox* combo, int code)
{
    int index = combo->findData(code);
    const bool named = index >= 0;
    if (!named) {
        combo->addItem(QString::number(code), code);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    return named;
}

// Checks the button whose place in the list, from 0, equals the code and unchecks the others: code
// 1 of three checks the second. A code outside the list leaves them all unchecked.
void CheckStoredCode(std::initializer_list<QAbstractButton*> buttons, int code)
{
    int i = 0;
    for (QAbstractButton* button : buttons) {
        // An exclusive button cannot be unchecked while it is exclusive.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(i++ == code);
        button->setAutoExclusive(exclusive);
    }
}

// Moves the view without changing the selection. Empty text matches the first row, so clearing the
// search box scrolls to the top.
void ScrollToTypedText(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
            list->scrollToItem(list->item(i), QAbstractItemView::PositionAtTop);
            return;
        }
}

int CountSelected(const QListWidget* list) { return int(list->selectedItems().size()); }

// Marks each selected row in a flag per row and then reads the flags from the top. The result is
// thus ascending and free of duplicates, whatever the order in which the user clicked.
std::vector<int> SelectedRows(const QListWidget* list)
{
    const int count = list->count();
    std::vector<bool> chosen(size_t(count), false);
    if (const QItemSelectionModel* selection = list->selectionModel())
        for (const QModelIndex& index : selection->selectedIndexes())
            if (index.row() >= 0 && index.row() < count)
                chosen[size_t(index.row())] = true;
    std::vector<int> rows;
    for (int row = 0; row < count; ++row)
        if (chosen[size_t(row)])
            rows.push_back(row);
    return rows;
}

namespace {

// Replaces the list's selection by the rows that chosen marks. The old selection is cleared first,
// so that the new one is compared with an empty one: the model compares two selections range by
// range with each other.
void selectRows(QListWidget* list, const std::vector<bool>& chosen)
{
    QItemSelectionModel* selection = list->selectionModel();
    if (!selection)
        return;
    // Neighbouring rows are joined into one range, so a long selection stays cheap: flags 1, 1, 0,
    // 1 become the ranges 0 to 0+1 and 3 to 3.
    QItemSelection runs;
    const int count = int(chosen.size());
    for (int row = 0; row < count;) {
        if (!chosen[size_t(row)]) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < count && chosen[size_t(last + 1)])
            ++last;
        runs.select(list->model()->index(row, 0), list->model()->index(last, 0));
        row = last + 1;
    }
    // Clearing and selecting are two changes, so code listening to the selection may see it empty
    // in between.
    selection->clearSelection();
    if (!runs.isEmpty())
        selection->select(runs, QItemSelectionModel::Select);
}

} // namespace

void SelectAllItems(QListWidget* list, bool on) { selectRows(list, std::vector<bool>(size_t(list->count()), on)); }

// Keeps what is selected and asks pick about the other rows. If it accepts none, the selection is
// not touched and no change is signalled.
void SelectMoreItems(QListWidget* list, const std::function<bool(int row)>& pick)
{
    std::vector<bool> chosen(size_t(list->count()), false);
    for (int row : SelectedRows(list))
        chosen[size_t(row)] = true;
    bool added = false;
    for (int row = 0; row < list->count(); ++row)
        if (!chosen[size_t(row)] && pick(row))
            added = chosen[size_t(row)] = true;
    if (added)
        selectRows(list, chosen);
}

// Appends to ids and names, so calls for several lists can build one text: "3" and a selected row
// 7 become "3, 7". With quoted, ids takes the quoted row text instead of the number. The result
// counts the rows added by this call.
int ListSelectedItems(const QListWidget* list, QString& ids, QString& names, int skipId, bool quoted)
{
    int appended = 0;
    for (int row : SelectedRows(list)) {
        const QListWidgetItem* item = list->item(row);
        if (itemId(item) == skipId)
            continue;
        // ids alone decides on the comma for both texts, so the caller has to hand in both empty
        // or both filled.
        if (!ids.trimmed().isEmpty()) {
            ids += QStringLiteral(", ");
            names += QStringLiteral(", ");
        }
        names += item->text();
        if (quoted)
            ids += db::quoteText(item->text());
        else
            ids += QString::number(itemId(item));
        ++appended;
    }
    return appended;
}

// Unlike ListSelectedItems, it replaces names. Ids and names come in row order, without the row
// whose id is skipId.
std::vector<qint64> SelectedItemIds(const QListWidget* list, QString& names, int skipId)
{
    std::vector<qint64> ids;
    QStringList texts;
    for (int row : SelectedRows(list)) {
        const QListWidgetItem* item = list->item(row);
        if (itemId(item) == skipId)
            continue;
        ids.push_back(itemId(item));
        texts << item->text();
    }
    names = texts.join(QStringLiteral(", "));
    return ids;
}

// Null gives 0 and any number but 0 gives 1, so a stored true of -1 is checked. Text that is no
// number goes by QVariant's rule: empty text and "false" give 0, other text 1.
int ToCheckBoxValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        return number != 0 ? 1 : 0;
    return value.toBool() ? 1 : 0;
}

void SelectAllText(QLineEdit* textBox)
{
    if (!textBox)
        return;
    textBox->setFocus();
    textBox->selectAll();
}

// ---- typing helpers ----------------------------------------------------------------------------

void NumericKeyFilter(int& keyCode, const QLineEdit* textBox)
{
    // These two codes pass without the digit and length tests below. A refused key is reported to
    // the caller as keyCode 0.
    if (keyCode == 46 || keyCode == 8)
        return;
    if (keyCode < '0' || keyCode > '9') {
        keyCode = 0;
        return;
    }
    // A full field still accepts a digit when text is selected, because the digit replaces it.
    if (textBox && textBox->text().size() >= textBox->maxLength() && !textBox->hasSelectedText())
        keyCode = 0;
}

void ComboAutoComplete(QComboBox* combo, bool& busy)
{
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit || busy || edit->text().isEmpty())
        return;
    const QString text = edit->text();
    // What stands before the cursor counts as typed. With "Ab" typed and a row "Abel", the text
    // becomes "Abel" with "el" selected, so the next key overwrites the proposal.
    const QString typed = text.left(edit->cursorPosition());
    for (int i = 0; i < combo->count(); ++i) {
        const QString item = combo->itemText(i);
        // A row equal to the whole text offers nothing more, so the search goes on: for "Ann" the
        // row "Ann" is passed over and a later "Anna" is proposed.
        if (!item.startsWith(typed, Qt::CaseInsensitive) || item.compare(text, Qt::CaseInsensitive) == 0)
            continue;
        busy = true;
        const QString rest = item.mid(typed.size());
        edit->setText(typed + rest);
        edit->setSelection(typed.size(), rest.size());
        busy = false;
        return;
    }
}

void ComboAutoCompleteKey(QComboBox* combo, bool& busy, int& keyCode)
{
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return;
    if (keyCode == 46 || keyCode == 8) {
        // Removing the proposed ending changes the text; without the flag, the same ending could
        // be proposed again at once.
        busy = true;
        if (edit->hasSelectedText())
            edit->del();
        busy = false;
    } else if (keyCode == 13) {
        ComboMatchOnLeave(combo, busy);
        edit->setCursorPosition(edit->text().size());
    }
}

void ComboMatchOnLeave(QComboBox* combo, bool& busy)
{
    if (!combo || combo->currentText().isEmpty())
        return;
    const QString text = combo->currentText();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            busy = true;
            combo->setCurrentIndex(i);
            // Needed even if the row was current already: setCurrentIndex then changes nothing,
            // and this gives the text the row's own spelling, "abel" becoming "Abel".
            combo->setEditText(combo->itemText(i));
            busy = false;
            return;
        }
}

// An editable combo can keep its current row while the user types something else, so the text must
// equal that row's text, case included. With "Bank" chosen and "Banks" typed the result is -1.
int TypedComboIndex(const QComboBox* combo)
{
    if (!combo)
        return -1;
    const int index = combo->currentIndex();
    if (index < 0)
        return -1;
    if (combo->isEditable() && combo->currentText() != combo->itemText(index))
        return -1;
    return index;
}

// An empty result means that no row is chosen, which differs from a chosen row whose data is 0.
std::optional<int> TypedComboData(const QComboBox* combo)
{
    const int index = TypedComboIndex(combo);
    if (index < 0)
        return std::nullopt;
    return combo->itemData(index).toInt();
}

namespace {

// Ties the completion functions to one combo box: edits propose an ending, Return and leaving the
// field settle on a matching row. It is a child of the combo, which deletes it.
class TypingHelp : public QObject
{
public:
    explicit TypingHelp(QComboBox* combo)
        : QObject(combo)
        , m_combo(combo)
    {
        // Must come first, as lineEdit() is null while the combo is not editable. Qt's own
        // completer is removed below so that two completions do not compete.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        combo->lineEdit()->installEventFilter(this);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { ComboAutoComplete(m_combo, m_busy); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool completion = m_combo->lineEdit()->hasSelectedText();
            // Backspace is taken over just when text is selected; otherwise the code is 0 and the
            // line edit deletes a character as usual.
            int code = (key->key() == Qt::Key_Backspace && completion)          ? 8
                : (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) ? 13
                                                                                : 0;
            if (code)
                ComboAutoCompleteKey(m_combo, m_busy, code);
            // True stops the event, so the line edit does not handle the same key a second time.
            return code != 0;
        }
        if (event->type() == QEvent::FocusOut)
            ComboMatchOnLeave(m_combo, m_busy);
        return false;
    }

private:
    QComboBox* m_combo;
    bool m_busy = false;
};

} // namespace

void InstallComboTypingHelp(QComboBox* combo) { new TypingHelp(combo); }

int GetMoedComboDayOffset(const QComboBox* combo, int index)
{
    if (!combo || combo->currentIndex() <= 0)
        return 0;
    const int selected = itemId(combo, combo->currentIndex());
    int count = 0;
    // Counts back from index while the rows carry the selected id. If rows 4 and 5 hold 102 and
    // one is selected, index 5 counts 2 and gives 6 or 5, while index 4 counts 1 and gives 0.
    for (int i = index; i >= 0 && i < combo->count() && itemId(combo, i) == selected; --i)
        ++count;
    if (selected == 102 && count > 1)
        return g_bInIsrael ? 6 : 5;
    return 0;
}

// ---- texts -------------------------------------------------------------------------------------

QString AskPdfFileName(QWidget* parent)
{
    // The question names the file that the print writes, whatever the user typed.
    const auto confirmReplace = [](QWidget*, const QString& file) {
        const QString question = mdlParashot::GetResString(3983) + u'\n' + IsolatedPath(file);
        return MsgBoxEx(
                   question, MsgBoxRtlFlags(vbYesNo | vbExclamation | vbDefaultButton2), mdlParashot::GetResString(11))
            == vbYes;
    };
    // A file of the program's own is refused as the print would refuse it, before any question.
    const auto tellProgramFile = [](QWidget*, const QString& file) {
        MsgBoxEx(mdlParashot::GetResString(4291) + u'\n' + IsolatedPath(file), MsgBoxRtlFlags(vbOKOnly | vbExclamation),
            mdlParashot::GetResString(11));
    };
    rpt::PdfSaveDialog dialog(parent, mdlParashot::GetResString(3978), rpt::pdfDialogFolder(),
        mdlParashot::GetResString(3979) + QStringLiteral(" (*.pdf)"), confirmReplace, tellProgramFile);
    if (gblnRTL)
        dialog.setLayoutDirection(Qt::RightToLeft);
    // A cancelled dialog gives an empty string, which the caller must take as no file.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.chosenFile();
}

QRect PlaceOnAScreen(const QRect& stored, const QRect& fallback)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return stored;
    // The rectangle around all screens: two of 1920 by 1080 side by side give 3840 by 1080. It
    // limits the size; the position is judged by the title strip below.
    QRect all;
    for (const QScreen* screen : screens)
        all |= screen->availableGeometry();
    const QRect placed(stored.topLeft(), stored.size().boundedTo(all.size()));
    // Enough of the title bar to take it with the mouse.
    constexpr int kTitleStrip = 30;
    constexpr int kReachable = 100;
    // One screen alone must show 100 pixels of the strip's width, or all of a narrower window. On
    // a single 1920 wide screen, a wide window at 1800 keeps its place with 120 visible; at 1850
    // just 70 are, and the fallback is used.
    const QRect title(placed.left(), placed.top(), placed.width(), kTitleStrip);
    for (const QScreen* screen : screens)
        if (screen->availableGeometry().intersected(title).width() >= std::min(kReachable, placed.width()))
            return placed;
    return fallback;
}

} // namespace mdlGUI
