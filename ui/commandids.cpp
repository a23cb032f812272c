#include "commandids.h"

namespace {
using P = CommandPlace;
using O = CommandOwner;
constexpr O M = O::MainWindow;

const std::vector<CommandDef> kCommands = {
    { 1020, "ID_TAMREL_TAMREL", P::MenuPopup, 0, "&Tamrel", 1513, 0, M },
    { 1075, "ID_TAMREL_SETTINGS", P::MenuItem, 1020, "&Settings", 1, 0, M },
    { 1076, "ID_TAMREL_EXIT", P::MenuItem, 1020, "E&xit", 9, 0, M },
    { 1023, "ID_VIEW_VIEW", P::MenuPopup, 0, "&View", 1514, 0, M },
    { 1024, "ID_VIEW_MEMBERS", P::MenuItem, 1023, "&Members", 2, 0, M },
    { 1025, "ID_VIEW_ACCOUNTANCY", P::MenuItem, 1023, "&Accountancy", 3, 0, M },
    { 1026, "ID_VIEW_ALYIAHISTORY", P::MenuItem, 1023, "Alyia &History", 412, 0, M },
    { 1027, "ID_VIEW_SEATS", P::MenuItem, 1023, "&Seats", 3221, 0, M },
    { 1108, "ID_SHOWHIDE", P::MenuPopup, 1023, "S&how/Hide", 0, 0, M },
    { 1109, "ID_TOOLBAR", P::MenuItem, 1108, "&Toolbar", 0, 0, M },
    { 1110, "ID_STATUSBAR", P::MenuItem, 1108, "Status&Bar", 0, 0, M },
    { 1111, "ID_SHORTCUTBAR", P::MenuItem, 1108, "Short&Cut Bar", 0, 0, M },
    { 1028, "ID_TOOLS", P::MenuPopup, 0, "&Tools", 1519, 0, M },
    { 1029, "ID_TOOLS_SELECTCOLUMNS", P::MenuItem, 1028, "&Select Columns", 3125, 0, M },
    { 1030, "ID_TOOLS_REPORTWIZARD", P::MenuItem, 1028, "Report &Wizard", 1523, 0, M },
    { 1031, "ID_TOOLS_FILTER", P::MenuItem, 1028, "&Filter", 705, 0, M },
    { 1032, "ID_TOOLS_SETTINGS", P::MenuItem, 1028, "&Settings", 2028, 0, M },
    { 1033, "ID_ACCOUNTANCY", P::MenuPopup, 0, "&Accountancy", 1511, 0, M },
    { 1034, "ID_ACCOUNTANCY_ADDDUTY", P::MenuItem, 1033, "&Add Duty", 1921, 0, O::Accountancy },
    { 1035, "ID_ACCOUNTANCY_UPDATEDUTY", P::MenuItem, 1033, "&Update Duty", 1920, 0, O::Accountancy },
    { 1036, "ID_ACCOUNTANCY_REMOVEDUTY", P::MenuItem, 1033, "&Remove Duty", 1922, 0, O::Accountancy },
    { 1037, "ID_ACCOUNTANCY_PERSONALDUTY", P::MenuItem, 1033, "&Personal Duty", 1771, 0, O::Accountancy },
    { 1120, "ID_ACCOUNTANCY_PERSONALCREDIT", P::MenuItem, 1033, "Personal Credit", 3274, 0, O::Accountancy },
    { 1038, "ID_ACCOUNTANCY_BANKSMANAGEMENT", P::MenuItem, 1033, "&Banks Management", 3066, 0, O::Accountancy },
    { 1043, "ID_RECEIPTS", P::MenuPopup, 1033, "Re&ceipts", 3061, 0, M },
    { 1040, "ID_RECEIPTS_RESTORE", P::MenuItem, 1043, "R&estore", 3057, 0, O::Accountancy },
    { 1041, "ID_RECEIPTS_PRODUCE", P::MenuItem, 1043, "&Produce", 2193, 0, O::Accountancy },
    { 1042, "ID_RECEIPTS_CANCEL", P::MenuItem, 1043, "&Cancel", 3101, 0, O::Accountancy },
    { 1044, "ID_MEMBERS", P::MenuPopup, 0, "&Members", 1510, 0, M },
    { 1045, "ID_MEMBERS_ADDNEWMEMBER", P::MenuItem, 1044, "&Add New Member", 1913, 0, O::Members },
    { 1046, "ID_MEMBERS_EDITPROFILE", P::MenuItem, 1044, "&Edit Profile", 1929, 0, O::Members },
    { 1047, "ID_MEMBERS_REMOVEMEMBER", P::MenuItem, 1044, "&Remove Member", 1914, 0, O::Members },
    { 1048, "ID_MEMBERS_MANAGE", P::MenuPopup, 1044, "&Manage", 1928, 0, M },
    { 1049, "ID_MANAGE_MEMBERSALIOT", P::MenuItem, 1048, "&Member's Aliot", 1915, 0, O::Members },
    { 1050, "ID_MANAGE_PERSONALEVENTS", P::MenuItem, 1048, "&Personal Events", 1916, 0, O::Members },
    { 1051, "ID_MANAGE_GROUPING", P::MenuItem, 1048, "Grouping", 2530, 0, O::Members },
    { 1052, "ID_MANAGE_MEMORYDAYS", P::MenuItem, 1048, "Me&mory Days", 1917, 0, O::Members },
    { 1053, "ID_MANAGE_ACCOUNTANCYBALANCE", P::MenuItem, 1048, "&Accountancy Balance", 1918, 0, O::Members },
    { 1054, "ID_MEMBERS_SENDEMAILTOMEMBER", P::MenuItem, 1044, "&Send email to member", 1919, 0, O::Members },
    { 1055, "ID_MEMBERS_SELECTALL", P::MenuItem, 1044, "Select A&ll", 1974, 0, O::Members },
    { 1058, "ID_ALYIOT", P::MenuPopup, 0, "&Alyiot", 1512, 0, M },
    { 1059, "ID_ALYIOT_ADDALIA", P::MenuItem, 1058, "&Add alia", 1923, 0, O::Honours },
    { 1060, "ID_ALYIOT_ADDHONOR", P::MenuItem, 1058, "A&dd Honor", 1926, 0, O::Honours },
    { 1061, "ID_ALYIOT_EDITALIA", P::MenuItem, 1058, "&Edit Alia", 1925, 0, O::Honours },
    { 1062, "ID_ALYIOT_REMOVEALIA", P::MenuItem, 1058, "&Remove Alia", 1924, 0, O::Honours },
    { 1064, "ID_ALYIOT_REMOVEALLALIA", P::MenuItem, 1058, "&Remove All Alia", 3110, 0, O::Honours },
    { 1065, "ID_SEATS", P::MenuPopup, 0, "&Seats", 3221, 0, M },
    { 1066, "ID_SEATS_ADDSEAT", P::MenuItem, 1065, "&Add Seat", 3223, 0, O::Seats },
    { 1067, "ID_SEATS_EDITSEAT", P::MenuItem, 1065, "&Edit Seat", 3224, 0, O::Seats },
    { 1068, "ID_SEATS_DELETESEAT", P::MenuItem, 1065, "&Delete Seat", 3225, 0, O::Seats },
    { 1069, "ID_HELP", P::MenuPopup, 0, "&Help", 1516, 0, M },
    { 1070, "ID_HELP_HELP", P::MenuItem, 1069, "&Help", 2199, 0, M },
    { 1071, "ID_HELP_CONTENTHELP", P::MenuItem, 1069, "&Content Help", 2196, 0, M },
    { 1072, "ID_HELP_ABOUT", P::MenuItem, 1069, "&About", 1515, 0, M },
    { 1079, "ID_SELECTCOLUMNS", P::StaticToolbarButton, 0, "Select Columns", 0, 3124, M },
    { 1080, "ID_REPORTWIZARD", P::StaticToolbarButton, 0, "Report Wizard", 0, 1522, M },
    { 1081, "ID_TB_FILTER", P::StaticToolbarButton, 0, "Filter", 679, 679, M },
    { 1082, "ID_TB_HELP", P::StaticToolbarButton, 0, "HELP", 0, 2197, M },
    { 1083, "ID_TB_ADDMEMBER", P::ListToolbarButton, 0, "ADDMEMBER", 0, 0, O::Members },
    { 1084, "ID_TB_EDITMEMBER", P::ListToolbarButton, 0, "EDITMEMBER", 0, 0, O::Members },
    { 1085, "ID_TB_DELETEMEMBER", P::ListToolbarButton, 0, "DELETEMEMBER", 0, 0, O::Members },
    { 1086, "ID_TB_MNGALYANDKIB", P::ListToolbarButton, 0, "MNGALYANDKIB", 0, 0, O::Members },
    { 1087, "ID_TB_EVENTS", P::ListToolbarButton, 0, "EVENTS", 0, 0, O::Members },
    { 1088, "ID_TB_YAHRZEIT", P::ListToolbarButton, 0, "YAHRZEIT", 0, 0, O::Members },
    { 1089, "ID_TB_MEMBERSEATS", P::ListToolbarButton, 0, "MEMBERSEATS", 0, 0, O::Members },
    { 1090, "ID_TB_GROUPING", P::ListToolbarButton, 0, "GROUPING", 0, 0, O::Members },
    { 1091, "ID_TB_ACCOUNTSTATUS", P::ListToolbarButton, 0, "ACCOUNTSTATUS", 0, 0, O::Members },
    { 1092, "ID_TB_EMAIL", P::ListToolbarButton, 0, "EMAIL", 0, 0, O::Members },
    { 1093, "ID_TB_ADDACCOUNTANCY", P::ListToolbarButton, 0, "ADDACCOUNTANCY", 0, 0, O::Accountancy },
    { 1094, "ID_TB_VIEWACCOUNTANCY", P::ListToolbarButton, 0, "VIEWACCOUNTANCY", 0, 0, O::Accountancy },
    { 1095, "ID_TB_DELETEACCOUNTANCY", P::ListToolbarButton, 0, "DELETEACCOUNTANCY", 0, 0, O::Accountancy },
    { 1096, "ID_TB_ADDALIYA", P::ListToolbarButton, 0, "ADDALIYA", 0, 0, O::Honours },
    { 1097, "ID_TB_ADDKIBBUD", P::ListToolbarButton, 0, "ADDKIBBUD", 0, 0, O::Honours },
    { 1098, "ID_TB_EDITALYIAORKIBUD", P::ListToolbarButton, 0, "EDITALYIAORKIBUD", 0, 0, O::Honours },
    { 1099, "ID_TB_DELALIYAORKIBBUD", P::ListToolbarButton, 0, "DELALIYAORKIBBUD", 0, 0, O::Honours },
    { 1100, "ID_TB_ADDSEAT", P::ListToolbarButton, 0, "ADDSEAT", 0, 0, O::Seats },
    { 1102, "ID_TB_REMOVESEAT", P::ListToolbarButton, 0, "REMOVESEAT", 0, 0, O::Seats },
    { 1103, "ID_TB_EDITSEAT", P::ListToolbarButton, 0, "EDITSEAT", 0, 0, O::Seats },
    { 1105, "ID_TB_DATAFILTERED", P::IconOnly, 0, "DATAFILTERED", 0, 0, M },
};
} // namespace

const std::vector<CommandDef>& commandTable() { return kCommands; }

const CommandDef* findCommand(int id)
{
    for (const CommandDef& def : kCommands)
        if (def.id == id)
            return &def;
    return nullptr;
}
