#include "environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include <memory>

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

void keepSystemTimeZone()
{
    static const char* const kZoneFile = "/etc/localtime";
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QString::fromLatin1(kZoneFile)))
        qputenv("TZ", QByteArray(":") + kZoneFile);
}

QChar pathListSeparator() { return QDir::listSeparator(); }

KeyboardLayout LoadKeyboardLayout(const QString& layoutName) { return layoutName; }

void ActivateKeyboardLayout(const KeyboardLayout& layout) { activeLayout() = layout; }

KeyboardLayout activeKeyboardLayout() { return activeLayout(); }

bool loadToolkitTexts(const QString& languageCode)
{
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QLocale::Language language = QLocale::codeToLanguage(languageCode.trimmed().toLower());
    if (language == QLocale::AnyLanguage || language == QLocale::C || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

} // namespace platform::win
