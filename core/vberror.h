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

// The description of any caught exception, as an error box shows it.
inline QString errorDescription(const std::exception& e)
{
    if (auto* vb = dynamic_cast<const VbError*>(&e))
        return vb->description();
    return QString::fromUtf8(e.what());
}

// The failure e as a VbError whose description is context followed by e's own, keeping e's number
// (-1 when e has none). Code below the windows throws it so that the window which shows the
// failure names the step that failed: throw withContext(QStringLiteral("Step(): "), e);
inline VbError withContext(const QString& context, const std::exception& e)
{
    if (auto* vb = dynamic_cast<const VbError*>(&e))
        return VbError(vb->number(), context + vb->description(), vb->source());
    return VbError(-1, context + QString::fromUtf8(e.what()));
}

// The failure e as a VbError whose description is e's own followed by detail (the step that was
// running, for example), keeping e's number: for a message whose Part puts the detail after it.
inline VbError withDetail(const std::exception& e, const QString& detail)
{
    const auto* vb = dynamic_cast<const VbError*>(&e);
    return VbError(vb ? vb->number() : -1, errorDescription(e) + detail, vb ? vb->source() : QString());
}
