/*
 * Wraps environment variables, the time zone setting, the toolkit's translations and the default
 * locale in small functions over Qt. Most are single calls that share nothing. loadToolkitTexts is
 * the exception: it keeps its translators and their bytes in statics, and each call first removes
 * what the previous one installed. FileKindTexts is laid over the loaded translator to fill gaps
 * in it.
 */
#include "environment.h"

#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>

#include <memory>

namespace platform::win {

// A variable that is not set gives a null string.
QString GetEnvironmentVariable(const QString& name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); }

bool SetEnvironmentVariable(const QString& name, const QString& value)
{
    return qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
}

// A TZ that is already set, even to nothing, is kept. Otherwise it becomes ":/etc/localtime",
// where the colon tells the C library that a file name follows.
void keepSystemTimeZone()
{
    static const char* const kZoneFile = "/etc/localtime";
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QString::fromLatin1(kZoneFile)))
        qputenv("TZ", QByteArray(":") + kZoneFile);
}

QChar pathListSeparator() { return QDir::listSeparator(); }

KeyboardLayout LoadKeyboardLayout(const QString& layoutName) { return layoutName; }

namespace {
// The toolkit names the kinds of files in its file dialog ("Folder", "%1 File", ...) in a context
// of its own that older translations lack; they hold the same texts under the file dialog's
// context, where this one looks them up.
class FileKindTexts : public QTranslator
{
public:
    // The toolkit translator is borrowed and must outlive this object.
    explicit FileKindTexts(const QTranslator* toolkit)
        : m_toolkit(toolkit)
    {
    }
    // No file is loaded into this object itself, so the base class would call it empty.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override
    {
        // A null string sends Qt on to the next installed translator.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        const QString own = m_toolkit->translate(context, sourceText, disambiguation, n);
        return own.isEmpty() ? m_toolkit->translate("QFileDialog", sourceText, disambiguation, n) : own;
    }

private:
    const QTranslator* m_toolkit;
};
} // namespace

bool loadToolkitTexts(const QString& languageCode, const QString& folder)
{
    static QTranslator* installed = nullptr;
    static QTranslator* fileKinds = nullptr;
    static QByteArray installedTexts; // the installed translator reads its texts from here
    // fileKinds goes first, since it points to the installed translator.
    for (QTranslator** translator : { &fileKinds, &installed }) {
        if (*translator) {
            QCoreApplication::removeTranslator(*translator);
            delete *translator;
            *translator = nullptr;
        }
    }
    const QLocale::Language language = QLocale::codeToLanguage(languageCode.trimmed().toLower());
    if (language == QLocale::AnyLanguage || language == QLocale::C || !QCoreApplication::instance())
        return false;
    // The file of the language and its territory, else of the language alone, as the toolkit names them.
    const QDir translations(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder);
    const QLocale locale(language);
    auto translator = std::make_unique<QTranslator>();
    QByteArray texts;
    bool loaded = false;
    // "HEB" tries qtbase_he_IL.qm, then qtbase_he.qm.
    for (const QString& name : { locale.name(), QLocale::languageToCode(language) }) {
        const QString file = translations.filePath(QStringLiteral("qtbase_") + name + QStringLiteral(".qm"));
        if (readRegularFile(file, FileKind::Translation, texts) == OpenResult::Opened
            && translator->load(reinterpret_cast<const uchar*>(texts.constData()), int(texts.size()))) {
            loaded = true;
            break;
        }
    }
    if (!loaded)
        return false;
    // The translator reads the bytes in place. This assignment shares the buffer instead of
    // copying it, so the address given to load stays valid after texts is gone.
    installedTexts = texts;
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    fileKinds = new FileKindTexts(installed);
    // Qt asks the translator installed last first, so this one must follow the toolkit's.
    QCoreApplication::installTranslator(fileKinds);
    return true;
}

// Affects QLocale objects default-constructed afterwards; codes other than HEB, in any case, give
// the system's locale.
void useUiLocale(const QString& languageCode)
{
    const bool hebrew = languageCode.trimmed().compare(QLatin1String("HEB"), Qt::CaseInsensitive) == 0;
    QLocale::setDefault(hebrew ? QLocale(QLocale::Hebrew, QLocale::Israel) : QLocale::system());
}

} // namespace platform::win
