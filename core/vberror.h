#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A run-time error with the number, description and source that error boxes and log lines show.
// Thrown by the steps of the program; caught once by the command that the user started.
class VbError : public std::exception
{
public:
    VbError(int number, const QString& description, const QString& source = QString())
        : m_number(number)
        , m_description(description)
        , m_source(source)
        , m_what(description.toUtf8())
    {
    }
    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};

// A number beyond the range of the whole number it is converted to (error 6, Overflow): a stored
// value larger than its field holds, read by a window. value is the number as given, so that the
// message names it.
class NumberOutOfRange : public VbError
{
public:
    explicit NumberOutOfRange(const QString& value)
        : VbError(6, QStringLiteral("Overflow: ") + value)
        , m_value(value)
    {
    }
    const QString& value() const { return m_value; }

private:
    QString m_value;
};

// A number that is not whole where a whole number is read (error 13, Type mismatch): a real stored in a
// column of codes or keys (2.6), which names no entry. value is the number as stored, so that the
// message names it.
class NumberNotWhole : public VbError
{
public:
    explicit NumberNotWhole(const QString& value)
        : VbError(13, QStringLiteral("Not a whole number: ") + value)
        , m_value(value)
    {
    }
    const QString& value() const { return m_value; }

private:
    QString m_value;
};

// The description of any caught exception, as an error box shows it: never the places in the program
// that it passed (see withContext).
inline QString errorDescription(const std::exception& e)
{
    if (auto* vb = dynamic_cast<const VbError*>(&e))
        return vb->description();
    return QString::fromUtf8(e.what());
}

// The failure e as the log writes it: the places in the program that it passed, then its description.
inline QString errorLogText(const std::exception& e)
{
    if (auto* vb = dynamic_cast<const VbError*>(&e))
        return vb->source() + vb->description();
    return QString::fromUtf8(e.what());
}

// The failure e as a VbError with e's number (-1 when e has none) and description, and context (the
// step of the program that failed) before e's own source. Code below the windows throws it so that
// the log names the step that failed: throw withContext(QStringLiteral("Step(): "), e); the user
// reads the description only.
inline VbError withContext(const QString& context, const std::exception& e)
{
    if (auto* vb = dynamic_cast<const VbError*>(&e))
        return VbError(vb->number(), vb->description(), context + vb->source());
    return VbError(-1, QString::fromUtf8(e.what()), context);
}
