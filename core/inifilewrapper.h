#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

// The whole number a setting's text holds: decimal digits with an optional sign, and a decimal point
// only when no more than zeros follow it ("1.0", "01" and " 1 " as such files have held them; blanks
// around the text do not count). None for any other text: a fraction ("0.6" is no whole number to round),
// an exponent ("1e0"), a hexadecimal number ("0x1", "&H1"), digit groups, or a number beyond an int.
std::optional<int> wholeNumberSetting(const QString& text);

// A Yes/No value of a settings file as the program takes it: True or False in any case, or a whole
// number (wholeNumberSetting) -1, 0 or 1 (0 is No); none for any other text, which the setting's default
// then stands for. Blanks around the text do not count.
std::optional<bool> yesNoSetting(const QString& text);

// Key-by-key access to one INI file. Every value written is enclosed in single quotes, which reading
// drops again, so a value reads back exactly as it was written, blanks at its ends included. The object
// shows nothing: unless it is silent, a failure is kept as the message to show (the first one until
// it is taken), and the command that used the file shows it once (takeFailure).
class IniFileWrapper
{
public:
    // The message of a failure: its text and the style of its box (the failure path gives every box
    // the program's title).
    struct Failure
    {
        QString text;
        int style = 0; // the developer messages: OK only; the user's notice: with the UI's reading order
    };

    // The longest value that reads back whole: a longer one is cut to it.
    static constexpr int kLongestValue = 998;

    IniFileWrapper() { Clear(); }
    ~IniFileWrapper() { Clear(); }

    // Back to the unbound, silent state.
    void Clear();
    // Binds the object to a_sFilePath; with a_bCreateNew a missing file is created empty.
    // a_bSilent keeps no message of this and later calls.
    void Initialize(const QString& a_sFilePath, bool a_bCreateNew, bool a_bSilent);

    bool bIsInitializedSuccessfully() const { return m_bInitialized; }
    void setIsInitializedSuccessfully(bool value) { m_bInitialized = value; }
    const QString& filePath() const { return m_sFilePath; }

    // True when the file exists as a regular file no larger than a settings file may be; otherwise,
    // unless silent, keeps the message: the missing-file one, or for a folder, a pipe or a device in
    // its place, or a file too large, the notice (UI text 4001, 4132) that the file cannot be read.
    // Nothing is opened here.
    bool bIsFileExists(const QString& a_sFileName);
    // Reads a key; a missing key gives "" (bGetValue) or the default (bGetValueEx). At most 998
    // characters are read.
    bool bGetValue(const QString& a_sSectionName, const QString& a_sFieldName, QString& a_srReturnedString);
    bool bGetValueEx(const QString& a_sSectionName, const QString& a_sFieldName, const QVariant& a_sDefaultVal,
        QString& a_srReturnedString);
    // True when the key's value is longer than a read gives back (kLongestValue), so that what
    // bGetValue reads is only its beginning.
    bool isValueCut(const QString& a_sSectionName, const QString& a_sFieldName);
    // The key's value for a reader that judges it (a number, a Yes/No flag, a column list, a path): what
    // bGetValue reads, or none when the value is longer than a read gives back (isValueCut), since its
    // beginning alone could pass for another value ("1" of a longer text that is no number).
    std::optional<QString> judgedValue(const QString& a_sSectionName, const QString& a_sFieldName);
    // Writes the value in single quotes, creating the section and the key as needed. A write that fails
    // returns false and is logged.
    bool bSetValue(const QString& a_sSectionName, const QString& a_sFieldName, const QString& a_sNewValue);
    // Writes the keys of a section in turn, as bSetValue does; at the first that cannot be written it
    // throws the file's FileError, its text naming what was written (what) and the file.
    void storeValues(const QString& section, const QList<std::pair<QString, QString>>& values, const char* what);
    // A list: a count key and the item keys base1, base2, ...; the items land at indexes 1..n, index 0
    // stays empty.
    bool bGetValuesList(const QString& a_sSectionName, const QVariant& a_sCountFieldName,
        const QString& a_sBasicFieldName, QStringList& a_srValues);
    // Writes the items of a_saValues (from index 0) as base1, base2, ... and their count.
    bool bSetValuesList(const QString& a_sSectionName, const QVariant& a_sCountFieldName,
        const QString& a_sBasicFieldName, const QStringList& a_saValues);

    // The failure kept since the last call, if any, and forgets it.
    std::optional<Failure> takeFailure() { return std::exchange(m_failure, std::nullopt); }

private:
    bool isUsable();
    void fail(const QString& text, int style = 0);

    std::optional<Failure> m_failure;
    QString m_sFilePath;
    bool m_bInitialized = false;
    bool m_bSilent = true;
};

// The one INI access object of the process, bound by start-up to conf/Tamrel.ini.
extern IniFileWrapper g_oIniFile;

namespace mdlParashot {
// The value of a key of g_oIniFile, the default for a missing key, "" when the object is not bound.
QString GetIniValue(const QString& section, const QString& key, const QVariant& defaultValue);
} // namespace mdlParashot
