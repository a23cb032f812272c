#include "texts.h"

namespace mdlParashot {
QString GetResString(int)
{
    return QString(); // the language library is loaded by start-up
}
} // namespace mdlParashot

namespace mdlGUI {
QString FillTemplate(const QString& text, const QString& value, int n)
{
    QString result = text;
    return result.replace(QStringLiteral("%%%") + QString::number(n), value);
}
} // namespace mdlGUI
