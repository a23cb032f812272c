/*
 * Describes the main window's commands in one constant table: where each stands in the menus or on
 * the toolbar, the popup that holds it, its text numbers and the list window that owns it. The
 * functions at the end hand out the whole table or search it row by row. Every popup stands above
 * the rows that name it as parent, so code that builds menus in table order finds the parent made
 * already. Pointers into the table stay valid until the program ends, but static initialisers of
 * other source files cannot count on it being filled yet.
 */
#include "commandids.h"

namespace {
using enum CommandID;
using P = CommandPlace;
using V = ViewType;
// Stands in a row's owner column for no list window, which leaves the command to the main window.
// Popups carry it even where their items have an owner: ID_RECEIPTS has none, while
// ID_RECEIPTS_RESTORE below it belongs to the Accountancy view. A command of a list window's own
// needs its ViewType in this column instead, as the owner tells which window is handed the
// command.
constexpr std::optional<ViewType> M = std::nullopt;

// A list window's toolbar button with a tooltip text gets that tooltip when its list opens; the
// static buttons get theirs when the main window loads.
const std::vector<CommandDef> kCommands = {
    { ID_TAMREL_TAMREL, "ID_TAMREL_TAMREL", P::MenuPopup, {}, "&Tamrel", 1513, 0, M },
    { ID_TAMREL_SETTINGS, "ID_TAMREL_SETTINGS", P::MenuItem, ID_TAMREL_TAMREL, "&Settings", 1, 0, M },
    { ID_TAMREL_EXIT, "ID_TAMREL_EXIT", P::MenuItem, ID_TAMREL_TAMREL, "E&xit", 9, 0, M },
    { ID_VIEW_VIEW, "ID_VIEW_VIEW", P::MenuPopup, {}, "&View", 1514, 0, M },
    { ID_VIEW_MEMBERS, "ID_VIEW_MEMBERS", P::MenuItem, ID_VIEW_VIEW, "&Members", 2, 0, M },
    { ID_VIEW_ACCOUNTANCY, "ID_VIEW_ACCOUNTANCY", P::MenuItem, ID_VIEW_VIEW, "&Accountancy", 3, 0, M },
    { ID_VIEW_ALYIAHISTORY, "ID_VIEW_ALYIAHISTORY", P::MenuItem, ID_VIEW_VIEW, "Alyia &History", 412, 0, M },
    { ID_VIEW_SEATS, "ID_VIEW_SEATS", P::MenuItem, ID_VIEW_VIEW, "&Seats", 3221, 0, M },
    { ID_SHOWHIDE, "ID_SHOWHIDE", P::MenuPopup, ID_VIEW_VIEW, "S&how/Hide", 0, 0, M },
    { ID_TOOLBAR, "ID_TOOLBAR", P::MenuItem, ID_SHOWHIDE, "&Toolbar", 0, 0, M },
    { ID_STATUSBAR, "ID_STATUSBAR", P::MenuItem, ID_SHOWHIDE, "Status&Bar", 0, 0, M },
    { ID_SHORTCUTBAR, "ID_SHORTCUTBAR", P::MenuItem, ID_SHOWHIDE, "Short&Cut Bar", 0, 0, M },
    { ID_TOOLS, "ID_TOOLS", P::MenuPopup, {}, "&Tools", 1519, 0, M },
    { ID_TOOLS_SELECTCOLUMNS, "ID_TOOLS_SELECTCOLUMNS", P::MenuItem, ID_TOOLS, "&Select Columns", 3125, 0, M },
    { ID_TOOLS_REPORTWIZARD, "ID_TOOLS_REPORTWIZARD", P::MenuItem, ID_TOOLS, "Report &Wizard", 1523, 0, M },
    { ID_TOOLS_FILTER, "ID_TOOLS_FILTER", P::MenuItem, ID_TOOLS, "&Filter", 705, 0, M },
    { ID_TOOLS_SETTINGS, "ID_TOOLS_SETTINGS", P::MenuItem, ID_TOOLS, "&Settings", 2028, 0, M },
    { ID_ACCOUNTANCY, "ID_ACCOUNTANCY", P::MenuPopup, {}, "&Accountancy", 1511, 0, M },
    { ID_ACCOUNTANCY_ADDDUTY, "ID_ACCOUNTANCY_ADDDUTY", P::MenuItem, ID_ACCOUNTANCY, "&Add Duty", 1921, 0,
        V::Accountancy },
    { ID_ACCOUNTANCY_UPDATEDUTY, "ID_ACCOUNTANCY_UPDATEDUTY", P::MenuItem, ID_ACCOUNTANCY, "&Update Duty", 1920, 0,
        V::Accountancy },
    { ID_ACCOUNTANCY_REMOVEDUTY, "ID_ACCOUNTANCY_REMOVEDUTY", P::MenuItem, ID_ACCOUNTANCY, "&Remove Duty", 1922, 0,
        V::Accountancy },
    { ID_ACCOUNTANCY_PERSONALDUTY, "ID_ACCOUNTANCY_PERSONALDUTY", P::MenuItem, ID_ACCOUNTANCY, "&Personal Duty", 1771,
        0, V::Accountancy },
    { ID_ACCOUNTANCY_PERSONALCREDIT, "ID_ACCOUNTANCY_PERSONALCREDIT", P::MenuItem, ID_ACCOUNTANCY, "Personal Credit",
        3274, 0, V::Accountancy },
    { ID_ACCOUNTANCY_BANKSMANAGEMENT, "ID_ACCOUNTANCY_BANKSMANAGEMENT", P::MenuItem, ID_ACCOUNTANCY,
        "&Banks Management", 3066, 0, V::Accountancy },
    { ID_RECEIPTS, "ID_RECEIPTS", P::MenuPopup, ID_ACCOUNTANCY, "Re&ceipts", 3061, 0, M },
    { ID_RECEIPTS_RESTORE, "ID_RECEIPTS_RESTORE", P::MenuItem, ID_RECEIPTS, "R&estore", 3057, 0, V::Accountancy },
    { ID_RECEIPTS_PRODUCE, "ID_RECEIPTS_PRODUCE", P::MenuItem, ID_RECEIPTS, "&Produce", 2193, 0, V::Accountancy },
    { ID_RECEIPTS_CANCEL, "ID_RECEIPTS_CANCEL", P::MenuItem, ID_RECEIPTS, "&Cancel", 3101, 0, V::Accountancy },
    { ID_MEMBERS, "ID_MEMBERS", P::MenuPopup, {}, "&Members", 1510, 0, M },
    { ID_MEMBERS_ADDNEWMEMBER, "ID_MEMBERS_ADDNEWMEMBER", P::MenuItem, ID_MEMBERS, "&Add New Member", 1913, 0,
        V::Members },
    { ID_MEMBERS_EDITPROFILE, "ID_MEMBERS_EDITPROFILE", P::MenuItem, ID_MEMBERS, "&Edit Profile", 1929, 0, V::Members },
    { ID_MEMBERS_REMOVEMEMBER, "ID_MEMBERS_REMOVEMEMBER", P::MenuItem, ID_MEMBERS, "&Remove Member", 1914, 0,
        V::Members },
    { ID_MEMBERS_MANAGE, "ID_MEMBERS_MANAGE", P::MenuPopup, ID_MEMBERS, "&Manage", 1928, 0, M },
    { ID_MANAGE_MEMBERSALIOT, "ID_MANAGE_MEMBERSALIOT", P::MenuItem, ID_MEMBERS_MANAGE, "&Member's Aliot", 1915, 0,
        V::Members },
    { ID_MANAGE_PERSONALEVENTS, "ID_MANAGE_PERSONALEVENTS", P::MenuItem, ID_MEMBERS_MANAGE, "&Personal Events", 1916, 0,
        V::Members },
    { ID_MANAGE_GROUPING, "ID_MANAGE_GROUPING", P::MenuItem, ID_MEMBERS_MANAGE, "Grouping", 2530, 0, V::Members },
    { ID_MANAGE_MEMORYDAYS, "ID_MANAGE_MEMORYDAYS", P::MenuItem, ID_MEMBERS_MANAGE, "Me&mory Days", 1917, 0,
        V::Members },
    { ID_MANAGE_ACCOUNTANCYBALANCE, "ID_MANAGE_ACCOUNTANCYBALANCE", P::MenuItem, ID_MEMBERS_MANAGE,
        "&Accountancy Balance", 1918, 0, V::Members },
    { ID_MEMBERS_SENDEMAILTOMEMBER, "ID_MEMBERS_SENDEMAILTOMEMBER", P::MenuItem, ID_MEMBERS, "&Send email to member",
        1919, 0, V::Members },
    { ID_MEMBERS_SELECTALL, "ID_MEMBERS_SELECTALL", P::MenuItem, ID_MEMBERS, "Select A&ll", 1974, 0, V::Members },
    { ID_ALYIOT, "ID_ALYIOT", P::MenuPopup, {}, "&Alyiot", 1512, 0, M },
    { ID_ALYIOT_ADDALIA, "ID_ALYIOT_ADDALIA", P::MenuItem, ID_ALYIOT, "&Add alia", 1923, 0, V::Honours },
    { ID_ALYIOT_ADDHONOR, "ID_ALYIOT_ADDHONOR", P::MenuItem, ID_ALYIOT, "A&dd Honor", 1926, 0, V::Honours },
    { ID_ALYIOT_EDITALIA, "ID_ALYIOT_EDITALIA", P::MenuItem, ID_ALYIOT, "&Edit Alia", 1925, 0, V::Honours },
    { ID_ALYIOT_REMOVEALIA, "ID_ALYIOT_REMOVEALIA", P::MenuItem, ID_ALYIOT, "&Remove Alia", 1924, 0, V::Honours },
    { ID_ALYIOT_REMOVEALLALIA, "ID_ALYIOT_REMOVEALLALIA", P::MenuItem, ID_ALYIOT, "&Remove All Alia", 3110, 0,
        V::Honours },
    { ID_SEATS, "ID_SEATS", P::MenuPopup, {}, "&Seats", 3221, 0, M },
    { ID_SEATS_ADDSEAT, "ID_SEATS_ADDSEAT", P::MenuItem, ID_SEATS, "&Add Seat", 3223, 0, V::Seats },
    { ID_SEATS_EDITSEAT, "ID_SEATS_EDITSEAT", P::MenuItem, ID_SEATS, "&Edit Seat", 3224, 0, V::Seats },
    { ID_SEATS_DELETESEAT, "ID_SEATS_DELETESEAT", P::MenuItem, ID_SEATS, "&Delete Seat", 3225, 0, V::Seats },
    { ID_HELP, "ID_HELP", P::MenuPopup, {}, "&Help", 1516, 0, M },
    { ID_HELP_HELP, "ID_HELP_HELP", P::MenuItem, ID_HELP, "&Help", 2199, 0, M },
    { ID_HELP_CONTENTHELP, "ID_HELP_CONTENTHELP", P::MenuItem, ID_HELP, "&Content Help", 2196, 0, M },
    { ID_HELP_ABOUT, "ID_HELP_ABOUT", P::MenuItem, ID_HELP, "&About", 1515, 0, M },
    { ID_SELECTCOLUMNS, "ID_SELECTCOLUMNS", P::StaticToolbarButton, {}, "Select Columns", 0, 3124, M },
    { ID_REPORTWIZARD, "ID_REPORTWIZARD", P::StaticToolbarButton, {}, "Report Wizard", 0, 1522, M },
    { ID_TB_FILTER, "ID_TB_FILTER", P::StaticToolbarButton, {}, "Filter", 679, 679, M },
    { ID_TB_HELP, "ID_TB_HELP", P::StaticToolbarButton, {}, "HELP", 0, 2197, M },
    { ID_TB_ADDMEMBER, "ID_TB_ADDMEMBER", P::ListToolbarButton, {}, "ADDMEMBER", 0, 407, V::Members },
    { ID_TB_EDITMEMBER, "ID_TB_EDITMEMBER", P::ListToolbarButton, {}, "EDITMEMBER", 0, 406, V::Members },
    { ID_TB_DELETEMEMBER, "ID_TB_DELETEMEMBER", P::ListToolbarButton, {}, "DELETEMEMBER", 0, 1517, V::Members },
    { ID_TB_MNGALYANDKIB, "ID_TB_MNGALYANDKIB", P::ListToolbarButton, {}, "MNGALYANDKIB", 0, 412, V::Members },
    { ID_TB_EVENTS, "ID_TB_EVENTS", P::ListToolbarButton, {}, "EVENTS", 0, 402, V::Members },
    { ID_TB_YAHRZEIT, "ID_TB_YAHRZEIT", P::ListToolbarButton, {}, "YAHRZEIT", 0, 403, V::Members },
    { ID_TB_MEMBERSEATS, "ID_TB_MEMBERSEATS", P::ListToolbarButton, {}, "MEMBERSEATS", 0, 3256, V::Members },
    { ID_TB_GROUPING, "ID_TB_GROUPING", P::ListToolbarButton, {}, "GROUPING", 0, 2531, V::Members },
    { ID_TB_ACCOUNTSTATUS, "ID_TB_ACCOUNTSTATUS", P::ListToolbarButton, {}, "ACCOUNTSTATUS", 0, 411, V::Members },
    { ID_TB_EMAIL, "ID_TB_EMAIL", P::ListToolbarButton, {}, "EMAIL", 0, 506, V::Members },
    { ID_TB_ADDACCOUNTANCY, "ID_TB_ADDACCOUNTANCY", P::ListToolbarButton, {}, "ADDACCOUNTANCY", 0, 1980,
        V::Accountancy },
    { ID_TB_VIEWACCOUNTANCY, "ID_TB_VIEWACCOUNTANCY", P::ListToolbarButton, {}, "VIEWACCOUNTANCY", 0, 1979,
        V::Accountancy },
    { ID_TB_DELETEACCOUNTANCY, "ID_TB_DELETEACCOUNTANCY", P::ListToolbarButton, {}, "DELETEACCOUNTANCY", 0, 1922,
        V::Accountancy },
    { ID_TB_ADDALIYA, "ID_TB_ADDALIYA", P::ListToolbarButton, {}, "ADDALIYA", 0, 702, V::Honours },
    { ID_TB_ADDKIBBUD, "ID_TB_ADDKIBBUD", P::ListToolbarButton, {}, "ADDKIBBUD", 0, 703, V::Honours },
    { ID_TB_EDITALYIAORKIBUD, "ID_TB_EDITALYIAORKIBUD", P::ListToolbarButton, {}, "EDITALYIAORKIBUD", 0, 1940,
        V::Honours },
    { ID_TB_DELALIYAORKIBBUD, "ID_TB_DELALIYAORKIBBUD", P::ListToolbarButton, {}, "DELALIYAORKIBBUD", 0, 704,
        V::Honours },
    { ID_TB_ADDSEAT, "ID_TB_ADDSEAT", P::ListToolbarButton, {}, "ADDSEAT", 0, 3226, V::Seats },
    { ID_TB_REMOVESEAT, "ID_TB_REMOVESEAT", P::ListToolbarButton, {}, "REMOVESEAT", 0, 3228, V::Seats },
    { ID_TB_EDITSEAT, "ID_TB_EDITSEAT", P::ListToolbarButton, {}, "EDITSEAT", 0, 3227, V::Seats },
    { ID_TB_DATAFILTERED, "ID_TB_DATAFILTERED", P::IconOnly, {}, "DATAFILTERED", 0, 0, M },
};
} // namespace

// Returns a reference, so walking the table copies nothing. The row order is part of what callers
// get, because it follows the order of the bars: a row moved within its popup's group changes the
// order that a caller sees, and a new popup has to go above its first item.
const std::vector<CommandDef>& commandTable() { return kCommands; }

// Finds an identifier's row by comparing from the top; for ID_RECEIPTS it returns the row whose
// parent is ID_ACCOUNTANCY. The pointer leads into the table itself, so the caller may keep it but
// must not delete it, and has to check for nullptr before using it.
const CommandDef* findCommand(CommandID id)
{
    // A plain scan will do for fewer than a hundred rows. The loop variable must stay a reference:
    // with a copy, the returned address would be that of a local that ends with the loop step. If
    // an identifier were listed twice, its upper row would win.
    for (const CommandDef& def : kCommands)
        if (def.id == id)
            return &def;
    // Reached for a CommandID value that no row holds; the type allows such values, because an int
    // of any value can be cast to it.
    return nullptr;
}

// Turns a bare number into an identifier by looking for it in the rows instead of casting it. A
// cast would accept any int, as the enum's underlying type is int, and could yield a value without
// a name. For example, 1024 gives ID_VIEW_MEMBERS, while 1039, which lies between two used
// numbers, gives nothing. The table decides, so a new enumerator is refused here until it has a
// row.
std::optional<CommandID> commandFromNumber(int number)
{
    // The row's identifier is cast to int, not the number to CommandID, so an unknown number does
    // not become a CommandID even for the comparison.
    for (const CommandDef& def : kCommands)
        if (static_cast<int>(def.id) == number)
            return def.id;
    // An empty optional, not a reserved identifier, so a caller cannot take the failure for a
    // command. Zero and negative numbers end here too, since the lowest identifier is 1020.
    return std::nullopt;
}
