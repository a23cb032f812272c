#pragma once

#include <QApplication>

// The application object of the program's windows, and the last boundary of its failures: a failure
// that a handler lets out (an exception thrown while an event, a key, a signal's slot or a timer is
// delivered) ends here instead of ending the program. It is shown once through the failure path
// (mdlGUI::ShowFailure, in the UI language: the action failed and the program goes on, with its cause)
// and logged with the receiver that let it out, and the program goes on with its next event. Every
// handler still catches what it can tell better itself; this boundary is for the one that forgot.
class FailureBoundaryApplication : public QApplication
{
public:
    FailureBoundaryApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
