#pragma once

class QWidget;
class clsAppConf;

// The option dialogs of the label, accounting summary and personal accountancy reports, each shown
// modally as a fresh instance over parent, in the shapes the report wizard calls them.
namespace reportlayout {

// The label sub-type: 0-3, or -1 when cancelled; displayTitles (may be null) receives whether the
// family head's titles print, whatever the user pressed.
int showLabelSubType(QWidget* parent, bool* displayTitles);
// The label sheet offsets; OK stores them in the configuration and the INI file.
void showLabelOffsets(QWidget* parent, clsAppConf& conf);
// The personal accountancy options; OK stores them in the configuration and the INI file.
void showPersonalAccountancyOptions(QWidget* parent, clsAppConf& conf);
// The accounting summary's totals blocks: true, with *mask changed, when the user pressed OK.
bool showAccSummaryOptions(QWidget* parent, int* mask);

} // namespace reportlayout
