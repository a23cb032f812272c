#pragma once

#include "accounts/dialogsupport.h"

#include <QString>

class clsAppConf;
class Dictionary;
class QWidget;

// The member accounts windows as the rest of the program opens them.
namespace accounts {

// The member's money card, modal. actions is the member's dictionary for the run, into which the
// card's dialogs put the keys of the rows they add; openRecord opens one of the card's rows in the
// record editor (see accounts::RecordEditorOpener).
void openMoneyCard(const clsAppConf& conf, db::Database& database, QWidget* owner, int memberId,
    const QString& memberName, const QString& title, Dictionary* actions, RecordEditorOpener openRecord);

// The bulk charges and bulk credits dialogs, modal; true when rows were written (the caller then
// reloads its list).
bool openPersonalDuty(const clsAppConf& conf, db::Database& database, QWidget* owner);
bool openPersonalCredit(const clsAppConf& conf, db::Database& database, QWidget* owner);

} // namespace accounts
