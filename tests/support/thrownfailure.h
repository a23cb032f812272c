#pragma once

#include "core/vberror.h"

#include <QString>

#include <exception>

namespace testsupport {

// The text of the failure that step throws, as the window that catches it shows it; empty when
// step throws nothing.
template <class Step> QString thrownFailure(Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        return errorDescription(e);
    }
    return QString();
}

} // namespace testsupport
