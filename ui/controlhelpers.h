#pragma once

#include <QMap>
#include <QRect>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "core/db/filter.h"
#include "core/parashot/parashot.h" // FormatHebrewDate
#include "core/texts.h"

class clsAppConf;
namespace db {
class Database;
class Field;
}
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

// Shared routines of the windows' controls: grid layout files, combo and list fillers, selection
// and counting, typing helpers, filter summaries, Hebrew date texts and the picture store.
// An item's identifier is its item data (Qt::UserRole).
namespace mdlGUI {

// Grid layout files: conf/ReportControlSettings/<key>.txt, kept for one run; key is one of
// mdlDB::layoutKeys().
QString reportControlSettingsFolder();
// Writes the layout whole through the one writer of whole files (the file is whole, or left as it
// was); throws FileError with its cause when it cannot be written, or when the layout folder is not
// the program's own (mdlDB::ownLayoutFolder).
void SaveReportControlSettings(const QString& layoutText, const QString& key);
// The same for a list that goes on without it: a layout that cannot be saved is logged after place,
// and the list keeps what it shows. Never throws.
void KeepReportControlSettings(const QString& layoutText, const QString& key, const QString& place);
// "" when the folder or file is missing; also when it cannot be read (no regular file, larger than a
// layout may be, unreadable), which is told to the user naming the file, once until it can be read
// again. Never waits, never throws.
QString LoadReportControlSettings(const QString& key);

// Stores the column choice of the list of tableType (clsAppConf::SaveTblColumnsSel) for the next runs.
// The choice is in force for this run either way: one that the settings file does not take is told
// as not stored, naming the file, through the failure path (logged after place). Never throws.
void KeepColumnChoice(clsAppConf& conf, int tableType, const QString& place);

// Fillers.
void FillTransactionTypesList(QComboBox* combo, const QString& excludedIds);
// The five funds with the configuration's names and accounts.
void FillCashBoxCombo(QComboBox* combo, const clsAppConf& conf, bool withFirstItem, int firstItemTextId);
// The entities of the configuration's entity type kind.
void FillEntityTypesCombo(const clsAppConf& conf, int kind, QComboBox* combo, int currentId);
// What FillMembersList records of each listed member.
struct MemberListDetail
{
    double percent = 0;
    bool familyHead = false;
};
// Lists the members of the main database by family and first name. condition is empty or a WHERE
// clause written by the program itself (never text typed by the user).
void FillMembersList(db::Database& database, QListWidget* list, QMap<int, MemberListDetail>* details,
    const QString& condition, bool withRelation);
// The members that pass the filter, listed as above; every member for an empty filter.
void FillMembersList(db::Database& database, QListWidget* list, QMap<int, MemberListDetail>* details,
    const mdlDB::Filter& filter, bool withRelation);
// The field gets Null for a blank text, else the text as a whole number; throws for other text.
void SetFieldFromText(db::Field field, const QString& text);

// Selection and counting.
void SelectComboByItemData(QComboBox* combo, int value, int defaultIndex);
// Selects the entry that carries a stored code; a code that no entry carries (a list item since
// removed, a number written by another program) gets an entry of its own, its number as its text,
// so that the window shows it and a save that did not change the choice stores it as it was. False
// for such a code, which the window tells as one it cannot name.
bool SelectStoredCode(QComboBox* combo, int code);
// Checks the button of a stored code, the i-th button naming code i; a code that no button names
// checks none, so that the window keeps that code until the user chooses one.
void CheckStoredCode(std::initializer_list<QAbstractButton*> buttons, int code);
int CountSelected(const QListWidget* list);
// The rows of the list's selected items in list order. The selection is read once: asking each
// item whether it is selected walks every range of the selection, which a choice made item by item
// leaves with one range per item.
std::vector<int> SelectedRows(const QListWidget* list);
// Selects every item of the list (on), or none, as one range.
void SelectAllItems(QListWidget* list, bool on);
// Adds the items whose rows pick holds to the selection, as one selection of their runs of rows.
void SelectMoreItems(QListWidget* list, const std::function<bool(int row)>& pick);
int ListSelectedItems(const QListWidget* list, QString& ids, QString& names, int skipId, bool quoted);
// The ids of the selected items but those of skipId, in list order; names gets their texts joined
// by ", ".
std::vector<qint64> SelectedItemIds(const QListWidget* list, QString& names, int skipId);
int ToCheckBoxValue(const QVariant& value);
void SelectAllText(QLineEdit* textBox);
// Scrolls the list so that its first item beginning with the text (without regard to case) is its
// top item; the selection does not change. An empty text finds the first item.
void ScrollToTypedText(QListWidget* list, const QString& text);

// Typing helpers. keyCode is the typed character's code; 0 drops the key.
void NumericKeyFilter(int& keyCode, const QLineEdit* textBox = nullptr);
void ComboAutoComplete(QComboBox* combo, bool& busy);
void ComboAutoCompleteKey(QComboBox* combo, bool& busy, int& keyCode);
void ComboMatchOnLeave(QComboBox* combo, bool& busy);
// The typing help of a combo: completes typed text from the entries, drops the completion on
// Backspace, and selects the matching entry on Enter or when the combo loses the focus.
void InstallComboTypingHelp(QComboBox* combo);
// The selected entry of a combo whose text the user may type: -1 when the text is not the entry's.
int TypedComboIndex(const QComboBox* combo);
// Its item data, or none.
std::optional<int> TypedComboData(const QComboBox* combo);

// The day offset of a Pesach entry in the festival combo of the honours dialogs.
int GetMoedComboDayOffset(const QComboBox* combo, int index);

// The save dialog of a print where no printer is installed, in the user's language: the PDF file
// the print writes (".pdf" added to a name without it), in the documents folder unless the user
// goes elsewhere; empty when cancelled. Before a file that stands is replaced the user is asked,
// and No leaves the dialog open for another name.
QString AskPdfFileName(QWidget* parent);

// A stored window place and size as the screens now allow it: the size no larger than the screens'
// free area together, and the place kept when the window's top strip (its title bar) lies on a
// screen; otherwise (a screen since removed, a corner beyond every screen) fallback, where the user
// reaches it.
QRect PlaceOnAScreen(const QRect& stored, const QRect& fallback);

} // namespace mdlGUI
