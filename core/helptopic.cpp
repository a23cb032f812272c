/*
 * Turns a help topic into a page address and shows that page, or tells the user why it cannot be
 * shown. A topic becomes a page name with an anchor, the name is joined to the help folder in
 * g_sHelpFile, and the platform's help code looks the address up before anything opens. The
 * overloads that take a topic end in the ones that take text, so both kinds of caller get the same
 * checks and messages. g_sHelpFile must be set before an address is built.
 */
#include "helptopic.h"

#include "core/fileerror.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "platform/help/htmlhelp.h"

namespace mdlGUI {

namespace {
// What failed, in the UI language.
constexpr int kHelpNotInstalled = 3958;
constexpr int kHelpNotShown = 4251;

// The switch has no default, so a compiler that checks enum switches can warn when a new topic is
// given no page.
const char* topicPage(HelpTopic topic)
{
    switch (topic) {
    // The empty name makes HelpAddress return the help folder alone, which opens the contents.
    case HelpTopic::Contents:
        return "";
    case HelpTopic::MembersList:
        return "MembersMng.htm#DocHeading";
    case HelpTopic::MemberCard:
        return "MemAdd.htm#DocHeading";
    case HelpTopic::MemorialDays:
        return "MemMemDays.htm#DocHeading";
    case HelpTopic::PersonalEvents:
        return "MemPersonalEvents.htm#DocHeading";
    case HelpTopic::Grouping:
        return "Grouping.htm#DocHeading";
    case HelpTopic::MembersFilter:
        return "TableFilteringMem.htm#DocHeading";
    case HelpTopic::HonoursList:
        return "AlyiotMng.htm#DocHeading";
    case HelpTopic::MemberHonours:
        return "MemAliotMng.htm#DocHeading";
    case HelpTopic::HonourEditor:
        return "AliaAddOrKibbud.htm#DocHeading";
    case HelpTopic::HonoursFilter:
        return "TableFilteringAl.htm#DocHeading";
    case HelpTopic::CandidatesFilter:
        return "RepFilteringAliyaPretenders.htm#DocHeading";
    case HelpTopic::DeleteYearHonours:
        return "AlyiotDelAll.htm#DocHeading";
    case HelpTopic::Seats:
        return "SeatsAddEdit.htm#DocHeading";
    case HelpTopic::SeatsFilter:
        return "TableFilteringSeats.htm#DocHeading";
    case HelpTopic::MoneyCard:
        return "MemBalance.htm#DocHeading";
    case HelpTopic::BulkMoney:
        return "PersonalDuty.htm#DocHeading";
    case HelpTopic::Ledger:
        return "Accounting.htm#DocHeading";
    case HelpTopic::LedgerFilter:
        return "TableFilteringAcc.htm#DocHeading";
    case HelpTopic::FundTransfers:
        return "MoveBankToBank.htm#DocHeading";
    case HelpTopic::Receipts:
        return "Receipts.htm#DocHeading";
    case HelpTopic::Settings:
        return "Settings.htm#DocHeading";
    case HelpTopic::SynagogueDetails:
        return "SynagogueSettings.htm#DocHeading";
    }
    // Reached only by a number cast to HelpTopic that matches no topic; it is then treated like
    // the contents.
    return "";
}
} // namespace

QString HelpTopicKey(HelpTopic topic) { return QString::fromLatin1(topicPage(topic)); }

QString HelpAddress(const QString& topic)
{
    if (topic.trimmed().isEmpty())
        return g_sHelpFile;
    // For the members list this gives the help folder followed by
    // "::/HTML/MembersMng.htm#DocHeading".
    return g_sHelpFile + QStringLiteral("::/HTML/") + topic;
}

QString HelpAddress(HelpTopic topic) { return HelpAddress(HelpTopicKey(topic)); }

// Looks the address up first and shows a page only when the lookup gave a URL; both failures are
// told here, so a caller need not show a message for them.
bool ShowHelp(const QString& address)
{
    const platform::help::Topic topic = platform::help::findTopic(address);
    // Tested before the URL, so that a missing help folder gets its own message rather than one
    // about a single page.
    if (topic.folderMissing) {
        ShowFailure(
            UserText(kHelpNotInstalled).pathArg(1, topic.file), QStringLiteral("Help: ") + address, vbExclamation);
        return false;
    }
    // An empty URL means the page was refused; the lookup's result gives FileError::ofRead the
    // cause to name, and that function expects a result other than Opened.
    if (topic.url.isEmpty()) {
        ShowFailure(kHelpNotShown, FileError::ofRead(topic.file, topic.result, platform::win::FileKind::HelpPage),
            QStringLiteral("Help: ") + address, vbExclamation);
        return false;
    }
    return platform::help::showPage(topic.url);
}

bool ShowHelp(HelpTopic topic) { return ShowHelp(HelpAddress(topic)); }

} // namespace mdlGUI
