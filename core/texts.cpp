#include "texts.h"

#include "dictionary.h"
#include "globals.h"
#include "vbconv.h"

#include "platform/win/module.h"
#include "platform/win/textdirection.h"

#include <QDir>
#include <QHash>
#include <QStringList>

void* g_hLangDll = nullptr;

namespace mdlParashot {

namespace {
// The language library's one export: the UTF-8 text of an identifier, or nullptr.
using LangTextFunction = const char* (*)(int);
constexpr qsizetype kMaxTextLength = 254;
} // namespace

QString GetResString(int id)
{
    // The texts of the loaded language library, each read once: reports ask for the same day and
    // month names thousands of times. They are read again once another library is loaded or
    // unloaded (a new one may come at the same handle).
    struct Texts
    {
        void* module = nullptr;
        quint64 generation = 0;
        LangTextFunction lookup = nullptr;
        QHash<int, QString> byId;
    };
    thread_local Texts texts;
    if (!g_hLangDll)
        return QString();
    const quint64 generation = platform::win::LibraryGeneration();
    if (texts.module != g_hLangDll || texts.generation != generation) {
        texts.module = g_hLangDll;
        texts.generation = generation;
        texts.lookup = reinterpret_cast<LangTextFunction>(platform::win::GetProcAddress(g_hLangDll, "TamrelLangText"));
        texts.byId.clear();
    }
    if (!texts.lookup)
        return QString();
    auto found = texts.byId.constFind(id);
    if (found == texts.byId.constEnd()) {
        const char* text = texts.lookup(id);
        found = texts.byId.insert(id, text ? QString::fromUtf8(text).left(kMaxTextLength) : QString());
    }
    return *found;
}

} // namespace mdlParashot

namespace mdlGUI {

QString PictureFileFilter(const QString& caption)
{
    return caption + QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif)");
}

QString FillTemplate(const QString& text, const QString& value, int n)
{
    QString result = text;
    return result.replace(QStringLiteral("%%%") + QString::number(n), value);
}

QString IsolatedSubject(const QString& subject)
{
    if (subject.isEmpty())
        return subject;
    constexpr QChar kLri(0x2066), kRli(0x2067), kPdi(0x2069), kLrm(0x200E);
    for (const QChar c : subject) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL)
            return QString(kRli) + subject + kPdi;
        if (d == QChar::DirL)
            break;
    }
    // Left to right, begun by a mark: the message box's layout keeps a number's minus before its
    // digits only after a strong letter.
    return QString(kLri) + kLrm + subject + kPdi;
}

QString IsolatedPath(const QString& path)
{
    if (path.isEmpty())
        return path;
    // Marks inside the isolate as well: where a line of a message wraps, the message box's layout keeps
    // a slash at either end of the path in its place only beside a strong letter.
    QString isolated = platform::win::leftToRightName(QDir::toNativeSeparators(path));
    constexpr QChar kLrm(0x200E);
    isolated.insert(isolated.size() - 1, kLrm);
    isolated.insert(1, kLrm);
    return isolated;
}

QString IsolatedStoredValue(const QString& value)
{
    if (value.isEmpty())
        return value;
    // Marks inside the isolate: the message box's layout keeps a value's first and last character in
    // their places only beside a strong letter.
    QString isolated = platform::win::leftToRightName(value);
    constexpr QChar kLrm(0x200E);
    isolated.insert(isolated.size() - 1, kLrm);
    isolated.insert(1, kLrm);
    return isolated;
}

QString FillStoredValue(const QString& text, const QString& value, int n)
{
    return FillTemplate(text, IsolatedStoredValue(value), n);
}

QString FillSubject(const QString& text, const QString& subject, int n)
{
    return FillTemplate(text, IsolatedSubject(subject), n);
}

QString FillPath(const QString& text, const QString& path, int n) { return FillTemplate(text, IsolatedPath(path), n); }

QString DoubleChar(const QString& text, const QString& ch)
{
    if (ch.isEmpty())
        return text;
    QString result = text;
    return result.replace(ch, ch + ch);
}

QString ConvertLineBreaks(const QString& text, bool forFormula)
{
    QString result = text;
    if (forFormula)
        return result.replace(QChar(10), QStringLiteral("\" & Chr(10) & Chr(13) & \""));
    return result.replace(QChar(10), QStringLiteral("\r\n"));
}

QString FormatNameWithRelation(const QVariant& firstName, const QVariant& familyName, int relation)
{
    QString name;
    if (!vb::IsNull(firstName))
        name = (vb::IsNull(familyName) ? QString() : vb::CStr(familyName)) + u' ' + vb::CStr(firstName);
    if (relation < 0)
        return name;
    const QString withName = FillTemplate(mdlParashot::GetResString(3179), name, 1);
    return FillTemplate(withName, mdlParashot::GetResString(1200 + relation), 2);
}

QString MakerNameText() { return gblnRTL ? g_sProviderNameHeb : g_sProviderNameEng; }

QString MakerContactText()
{
    const QString crlf = QStringLiteral("\r\n");
    if (gblnRTL)
        return g_sProviderNameHeb + QStringLiteral(" ©") + crlf + g_sProviderPostBoxHeb + crlf + g_sProviderCityHeb
            + crlf + g_sProviderPostalCodeHeb;
    return g_sProviderNameEng + QStringLiteral(" ©") + crlf + g_sProviderPostBoxEng + crlf + g_sProviderCityEng + crlf
        + g_sProviderPostalCodeEng;
}

} // namespace mdlGUI
