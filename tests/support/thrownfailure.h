#pragma once

#include "core/vberror.h"

#include <QString>

#include <exception>

namespace testsupport {

// text of the failure that step throws; empty when step throws nothing.
template <class Step> QString caughtFailure(Step&& step, QString (*text)(const std::exception&))
{
    try {
        step();
    } catch (const std::exception& e) {
        return text(e);
    }
    return QString();
}

// The text of the failure that step throws, as the window that catches it shows it; empty when
// step throws nothing.
template <class Step> QString thrownFailure(Step&& step) { return caughtFailure(step, &errorDescription); }

// The same failure as the log writes it: the places in the program it passed, then its text.
template <class Step> QString loggedFailure(Step&& step) { return caughtFailure(step, &errorLogText); }

} // namespace testsupport
