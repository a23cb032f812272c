#pragma once

#include <QString>

#include <functional>

class Dictionary;
class QWidget;

// The member accounts windows as the rest of the program opens them.
namespace accounts {

// The member's money card, modal. actions is the member's dictionary for the run, into which the
// card's dialogs put the keys of the rows they add.
void openMoneyCard(QWidget* owner, int memberId, const QString& memberName, const QString& title, Dictionary* actions);

// The bulk charges and bulk credits dialogs, modal; true when rows were written (the caller then
// reloads its list).
bool openPersonalDuty(QWidget* owner);
bool openPersonalCredit(QWidget* owner);

// Opens one money row (AccountancyID as text) in the record editor, the member choice locked, and
// returns true when the row was changed. The ledger installs it; without it a double-click on the
// card's rows does nothing.
using RecordEditorOpener = std::function<bool(const QString& recordId, bool lockMember)>;
void setRecordEditorOpener(RecordEditorOpener opener);
const RecordEditorOpener& recordEditorOpener();

// The help topic of a window, opened in the help file of the UI language.
void showHelpTopic(const QString& topic);

} // namespace accounts
