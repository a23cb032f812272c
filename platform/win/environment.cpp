#include "environment.h"

#include <QDir>
#include <QtGlobal>

namespace platform::win {

namespace {
KeyboardLayout& activeLayout()
{
    static KeyboardLayout layout;
    return layout;
}
} // namespace

QString GetEnvironmentVariable(const QString& name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); }

bool SetEnvironmentVariable(const QString& name, const QString& value)
{
    return qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
}

QChar pathListSeparator() { return QDir::listSeparator(); }

KeyboardLayout LoadKeyboardLayout(const QString& layoutName) { return layoutName; }

void ActivateKeyboardLayout(const KeyboardLayout& layout) { activeLayout() = layout; }

KeyboardLayout activeKeyboardLayout() { return activeLayout(); }

} // namespace platform::win
