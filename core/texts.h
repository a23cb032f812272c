#pragma once

#include <QString>

namespace mdlParashot {
// The UI text of an identifier in the current UI language; "" when the language library has no
// such text or none is loaded. Never fails.
QString GetResString(int id);
} // namespace mdlParashot

namespace mdlGUI {
// Replaces every "%%%<n>" in text by value.
QString FillTemplate(const QString& text, const QString& value, int n);
} // namespace mdlGUI
