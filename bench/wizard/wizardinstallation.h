#pragma once

#include <QString>

// The program's state before a wizard report, for the benchmarks that run one: the synagogue's
// databases in folder, the installation's INI file with its default column choices, the calendar
// and the Hebrew texts. False when the calendar or the databases cannot be opened.
namespace bench {

bool openWizardInstallation(const QString& folder);

} // namespace bench
