#pragma once

#include <QString>

namespace mdlGUI {

// Every help page a window of the program opens by itself (the reports' pages are rows of the report
// catalog). The help that ships beside the program has a page for each, which its test holds against
// this table and the catalog; a window asks for its page here, never by a page name of its own.
enum class HelpTopic {
    Contents, // the help's contents: the Help command of the main window's Help menu
    MembersList, // the members list
    MemberCard, // the member card (add or edit a member)
    MemorialDays, // a member's memorial days
    PersonalEvents, // a member's events by Hebrew year
    Grouping, // family grouping
    MembersFilter, // the members list's filter
    HonoursList, // the honours list
    MemberHonours, // a member's honours
    HonourEditor, // an aliya or another honour: add and edit
    HonoursFilter, // the honours list's filter
    CandidatesFilter, // the candidates report's filter
    DeleteYearHonours, // deleting every honour of a year
    Seats, // the seats list and the seat editor
    SeatsFilter, // the seats list's filter
    MoneyCard, // a member's money card
    BulkMoney, // bulk charges and bulk credits
    Ledger, // the ledger (money records list)
    LedgerFilter, // the ledger's filter
    FundTransfers, // funds and transfers between them
    Receipts, // producing and reprinting receipts
    Settings, // the program's settings
    SynagogueDetails, // the synagogue's details
};
// One past the last topic, for walking the table.
inline constexpr int kHelpTopicCount = static_cast<int>(HelpTopic::SynagogueDetails) + 1;

// The topic's page inside the help folder's HTML folder with its anchor ("MembersMng.htm#DocHeading");
// empty for the contents.
QString HelpTopicKey(HelpTopic topic);

// The address of a topic ("MembersMng.htm#DocHeading") in the help of the UI language (g_sHelpFile):
// the help folder followed by "::/HTML/" and the topic, or the help folder alone, which opens its
// contents, for a blank topic.
QString HelpAddress(const QString& topic);
QString HelpAddress(HelpTopic topic);

// Shows the help topic at address ("<help folder>::/HTML/<page>#<anchor>"), the one way the program
// opens its help. A help folder that is missing, or a page that the one reader of files refuses (a
// missing page, a pipe, a device, a file larger than a help page may be, a page outside the help
// folder), is told once in the UI language naming the file, and logged. True when the page was shown.
bool ShowHelp(const QString& address);
// Shows a topic of the table in the help of the UI language.
bool ShowHelp(HelpTopic topic);

} // namespace mdlGUI
