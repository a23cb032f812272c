#include "texts.h"

#include "globals.h"
#include "vbconv.h"

#include "platform/win/module.h"

void* g_hLangDll = nullptr;

namespace mdlParashot {

namespace {
// The language library's one export: the UTF-8 text of an identifier, or nullptr.
using LangTextFunction = const char* (*)(int);
constexpr qsizetype kMaxTextLength = 254;
} // namespace

QString GetResString(int id)
{
    if (!g_hLangDll)
        return QString();
    const auto lookup = reinterpret_cast<LangTextFunction>(platform::win::GetProcAddress(g_hLangDll, "TamrelLangText"));
    if (!lookup)
        return QString();
    const char* text = lookup(id);
    if (!text)
        return QString();
    return QString::fromUtf8(text).left(kMaxTextLength);
}

} // namespace mdlParashot

namespace mdlGUI {

QString FillTemplate(const QString& text, const QString& value, int n)
{
    QString result = text;
    return result.replace(QStringLiteral("%%%") + QString::number(n), value);
}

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
