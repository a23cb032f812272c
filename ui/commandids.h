#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>
#include <vector>

// Identifiers of the main window's actions: menu popups and items, toolbar buttons, toggles. An
// identifier is only ever one of these names; a number read from elsewhere (a control's data)
// becomes one through commandFromNumber.
enum class CommandID : int {
    ID_TAMREL_TAMREL = 1020,
    ID_VIEW_VIEW = 1023,
    ID_VIEW_MEMBERS = 1024,
    ID_VIEW_ACCOUNTANCY = 1025,
    ID_VIEW_ALYIAHISTORY = 1026,
    ID_VIEW_SEATS = 1027,
    ID_TOOLS = 1028,
    ID_TOOLS_SELECTCOLUMNS = 1029,
    ID_TOOLS_REPORTWIZARD = 1030,
    ID_TOOLS_FILTER = 1031,
    ID_TOOLS_SETTINGS = 1032,
    ID_ACCOUNTANCY = 1033,
    ID_ACCOUNTANCY_ADDDUTY = 1034,
    ID_ACCOUNTANCY_UPDATEDUTY = 1035,
    ID_ACCOUNTANCY_REMOVEDUTY = 1036,
    ID_ACCOUNTANCY_PERSONALDUTY = 1037,
    ID_ACCOUNTANCY_BANKSMANAGEMENT = 1038,
    ID_RECEIPTS_RESTORE = 1040,
    ID_RECEIPTS_PRODUCE = 1041,
    ID_RECEIPTS_CANCEL = 1042,
    ID_RECEIPTS = 1043,
    ID_MEMBERS = 1044,
    ID_MEMBERS_ADDNEWMEMBER = 1045,
    ID_MEMBERS_EDITPROFILE = 1046,
    ID_MEMBERS_REMOVEMEMBER = 1047,
    ID_MEMBERS_MANAGE = 1048,
    ID_MANAGE_MEMBERSALIOT = 1049,
    ID_MANAGE_PERSONALEVENTS = 1050,
    ID_MANAGE_GROUPING = 1051,
    ID_MANAGE_MEMORYDAYS = 1052,
    ID_MANAGE_ACCOUNTANCYBALANCE = 1053,
    ID_MEMBERS_SENDEMAILTOMEMBER = 1054,
    ID_MEMBERS_SELECTALL = 1055,
    ID_ALYIOT = 1058,
    ID_ALYIOT_ADDALIA = 1059,
    ID_ALYIOT_ADDHONOR = 1060,
    ID_ALYIOT_EDITALIA = 1061,
    ID_ALYIOT_REMOVEALIA = 1062,
    ID_ALYIOT_REMOVEALLALIA = 1064,
    ID_SEATS = 1065,
    ID_SEATS_ADDSEAT = 1066,
    ID_SEATS_EDITSEAT = 1067,
    ID_SEATS_DELETESEAT = 1068,
    ID_HELP = 1069,
    ID_HELP_HELP = 1070,
    ID_HELP_CONTENTHELP = 1071,
    ID_HELP_ABOUT = 1072,
    ID_TAMREL_SETTINGS = 1075,
    ID_TAMREL_EXIT = 1076,
    ID_SELECTCOLUMNS = 1079,
    ID_REPORTWIZARD = 1080,
    ID_TB_FILTER = 1081,
    ID_TB_HELP = 1082,
    ID_TB_ADDMEMBER = 1083,
    ID_TB_EDITMEMBER = 1084,
    ID_TB_DELETEMEMBER = 1085,
    ID_TB_MNGALYANDKIB = 1086,
    ID_TB_EVENTS = 1087,
    ID_TB_YAHRZEIT = 1088,
    ID_TB_MEMBERSEATS = 1089,
    ID_TB_GROUPING = 1090,
    ID_TB_ACCOUNTSTATUS = 1091,
    ID_TB_EMAIL = 1092,
    ID_TB_ADDACCOUNTANCY = 1093,
    ID_TB_VIEWACCOUNTANCY = 1094,
    ID_TB_DELETEACCOUNTANCY = 1095,
    ID_TB_ADDALIYA = 1096,
    ID_TB_ADDKIBBUD = 1097,
    ID_TB_EDITALYIAORKIBUD = 1098,
    ID_TB_DELALIYAORKIBBUD = 1099,
    ID_TB_ADDSEAT = 1100,
    ID_TB_REMOVESEAT = 1102,
    ID_TB_EDITSEAT = 1103,
    ID_TB_DATAFILTERED = 1105,
    ID_SHOWHIDE = 1108,
    ID_TOOLBAR = 1109,
    ID_STATUSBAR = 1110,
    ID_SHORTCUTBAR = 1111,
    ID_ACCOUNTANCY_PERSONALCREDIT = 1120,
};

inline size_t qHash(CommandID id, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(id), seed); }

// Where an action stands.
enum class CommandPlace {
    MenuPopup, // a popup of the menu bar (no parent) or of another popup
    MenuItem, // an item of the popup named by its parent
    StaticToolbarButton, // one of the four buttons the toolbar always holds
    ListToolbarButton, // a button that a list window adds to the toolbar
    IconOnly, // no control; only its icon is used
};

// The four list windows of the main window, one open at a time. A command of a view's own is handed
// to that view's list window only.
enum class ViewType { Members = 0, Accountancy = 1, Honours = 2, Seats = 3 };

// The views in their order: of the view menu, the shortcut pane and the column sets of the
// configuration.
inline constexpr ViewType kViewTypes[]
    = { ViewType::Members, ViewType::Accountancy, ViewType::Honours, ViewType::Seats };

// A view's place in that order, from 0: what the shortcut pane and the configuration number it by.
constexpr int viewNumber(ViewType view) { return static_cast<int>(view); }

struct CommandDef
{
    CommandID id;
    const char* keyName;
    CommandPlace place;
    std::optional<CommandID> parent; // popup that holds the item; none for the menu bar's own popups and for buttons
    const char* designCaption;
    int captionTextId; // run-time caption (UI text); 0 = keeps its design caption
    int tooltipTextId; // 0 = none
    std::optional<ViewType> owner; // the list window that owns the command; none: the main window
};

// Every action in the order of its bar: the menu bar's popups and their items, then the toolbar buttons.
const std::vector<CommandDef>& commandTable();
const CommandDef* findCommand(CommandID id);
// The identifier of a number that the command table holds; none for any other number.
std::optional<CommandID> commandFromNumber(int number);
