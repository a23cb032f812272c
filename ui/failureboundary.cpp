#include "failureboundary.h"

#include "core/log.h"
#include "core/msgbox.h"
#include "core/vberror.h"

#include <QEvent>
#include <QMetaEnum>

#include <stdexcept>

namespace {

// What the user is told: the action failed, and the program goes on.
constexpr int kActionFailedProgramGoesOn = 4241;

// The receiver's class and the event, for the log (the receiver may be gone by then).
QString placeOf(const QMetaObject* receiver, const QEvent* event)
{
    QString place = QStringLiteral("Event handler of ");
    place += receiver ? QString::fromLatin1(receiver->className()) : QStringLiteral("(none)");
    if (event) {
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        place += QStringLiteral(" (") + (type ? QString::fromLatin1(type) : QString::number(int(event->type()))) + u')';
    }
    return place;
}

// True while a failure is being shown: one that a handler lets out while the box is up (a paint of
// the window behind it) is logged only, so that one fault never opens box after box.
bool& showingFailure()
{
    static bool showing = false;
    return showing;
}

void tell(const std::exception& e, const QString& place)
{
    if (showingFailure()) {
        mdlPublic::WriteLog(place + QStringLiteral(": ") + errorDescription(e));
        return;
    }
    showingFailure() = true;
    try {
        mdlGUI::ShowFailure(mdlGUI::UserText(kActionFailedProgramGoesOn), e, place, mdlGUI::vbCritical);
    } catch (...) {
        // The box itself failed: the failure is logged, and the program goes on all the same.
    }
    showingFailure() = false;
}

} // namespace

FailureBoundaryApplication::FailureBoundaryApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool FailureBoundaryApplication::notify(QObject* receiver, QEvent* event)
{
    const QMetaObject* meta = receiver ? receiver->metaObject() : nullptr;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        tell(e, placeOf(meta, event));
    } catch (...) {
        tell(std::runtime_error("a failure that is no exception of the program"), placeOf(meta, event));
    }
    return false;
}
