#include "config/numericsettings.h"

#include "core/inifilewrapper.h"
#include "core/texts.h"
#include "core/vbconv.h"
#include "core/vberror.h"

#include <optional>

namespace numericsettings {

namespace {

constexpr int kRefusedSetting = 4621;
constexpr int kRefusedStoredSetting = 4622;
constexpr int kRange = 4623;
constexpr int kChoiceOfTwo = 4624;
constexpr int kRefusedPlacement = 4629;
constexpr int kYesNo = 4800;
constexpr int kCutSetting = 4931;

// The stored text as the program reads a number, rounded to a whole one; none when it is no number or
// too large for one. Only a setting whose row says so is read this way (NumericSetting::rounded).
std::optional<int> roundedNumber(const QString& text)
{
    if (!vb::IsNumeric(text))
        return std::nullopt;
    try {
        return vb::CLng(text);
    } catch (const VbError&) {
        return std::nullopt;
    }
}

// A text of the language library with its subjects filled in, or, without the library, the English
// words that still tell the log what was refused. The range (subject rangeAt) is a phrase of the
// language library whose numbers are isolated already: it goes in as it is, so that no number is
// isolated twice (a minus shown after its digits). The stored text (subject storedAt) is shown letter
// for letter, left to right.
QString told(int textId, const QStringList& subjects, const char* english, int rangeAt = 0, int storedAt = 0)
{
    QString text = mdlParashot::GetResString(textId);
    if (text.isEmpty())
        text = QString::fromLatin1(english);
    for (int n = 1; n <= subjects.size(); ++n)
        text = n == rangeAt ? mdlGUI::FillTemplate(text, subjects[n - 1], n)
            : n == storedAt ? mdlGUI::FillStoredValue(text, subjects[n - 1], n)
                            : mdlGUI::FillSubject(text, subjects[n - 1], n);
    return text;
}

// The range of a setting as its notices word it.
QString rangeText(const NumericSetting& setting)
{
    const QString minimum = QString::number(setting.minimum);
    const QString maximum = QString::number(setting.maximum);
    return setting.yesNo   ? told(kYesNo, { minimum, maximum }, "True, False or %%%1 .. %%%2")
        : setting.endsOnly ? told(kChoiceOfTwo, { minimum, maximum }, "%%%1 or %%%2")
                           : told(kRange, { minimum, maximum }, "%%%1 .. %%%2");
}

// The value a setting takes when its stored text is refused, as its notices word it.
QString fallbackText(const NumericSetting& setting)
{
    return setting.yesNo ? (setting.fallback ? QStringLiteral("True") : QStringLiteral("False"))
                         : QString::number(setting.fallback);
}

} // namespace

int numericSettingValue(NumericSettingIndex index, const QString& text, QString* notice, const QString& what)
{
    const NumericSetting& setting = kNumericSettingTable[index];
    if (notice)
        notice->clear();
    if (text.trimmed().isEmpty())
        return setting.fallback;
    if (setting.yesNo) {
        if (const std::optional<bool> yes = yesNoSetting(text))
            return *yes ? -1 : 0;
    } else if (const std::optional<int> value = setting.rounded ? roundedNumber(text) : wholeNumberSetting(text); value
               && (setting.endsOnly ? (*value == setting.minimum || *value == setting.maximum)
                                    : (*value >= setting.minimum && *value <= setting.maximum))) {
        return *value;
    }
    if (notice) {
        const QString range = rangeText(setting);
        const QString key = QString::fromLatin1(setting.key);
        const QString section = QString::fromLatin1(setting.section);
        const QString fallback = fallbackText(setting);
        if (setting.inUserRegistry)
            *notice = told(kRefusedPlacement, { key, text, range },
                "%%%1 = %%%2 is not %%%3; the window takes its own place and size", 3, 2);
        else
            *notice = setting.inDatabase ? told(kRefusedStoredSetting, { key, what, section, text, range, fallback },
                          "%%%3 %%%1 (%%%2) = %%%4 is not %%%5; %%%6 is used", 5, 4)
                                         : told(kRefusedSetting, { key, section, text, range, fallback },
                                             "[%%%2] %%%1 = %%%3 is not %%%4; %%%5 is used", 4, 3);
    }
    return setting.fallback;
}

int cutSettingValue(NumericSettingIndex index, QString* notice)
{
    const NumericSetting& setting = kNumericSettingTable[index];
    if (notice)
        *notice = told(kCutSetting,
            { QString::fromLatin1(setting.key), QString::fromLatin1(setting.section),
                QString::number(IniFileWrapper::kLongestValue), rangeText(setting), fallbackText(setting) },
            "[%%%2] %%%1 is longer than %%%3 characters, which the settings file reads back whole (%%%4); %%%5 is used",
            4);
    return setting.fallback;
}

std::optional<QRect> storedWindowPlacement(const std::function<QString(const QString& key)>& read, QStringList* notices)
{
    if (!read)
        return std::nullopt;
    int values[4] = {};
    bool complete = true;
    const NumericSettingIndex keys[] = { kMainLeft, kMainTop, kMainWidth, kMainHeight };
    for (int i = 0; i < 4; ++i) {
        const NumericSetting& setting = kNumericSettingTable[keys[i]];
        const QString text = read(QString::fromLatin1(setting.key));
        QString notice;
        values[i] = numericSettingValue(keys[i], text, &notice);
        if (!notice.isEmpty() && notices)
            notices->append(notice);
        // A value not stored, or refused, leaves the window its own place and size.
        complete = complete && !text.trimmed().isEmpty() && notice.isEmpty();
    }
    if (!complete)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

} // namespace numericsettings
