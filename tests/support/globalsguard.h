#pragma once

#include <tuple>

namespace testsupport {

// Keeps the values of the given globals and puts them back when it ends, so that a test may
// change them freely.
template <class... T> class GlobalsGuard
{
public:
    explicit GlobalsGuard(T&... globals)
        : m_globals(globals...)
        , m_saved(globals...)
    {
    }
    ~GlobalsGuard() { m_globals = m_saved; }
    GlobalsGuard(const GlobalsGuard&) = delete;
    GlobalsGuard& operator=(const GlobalsGuard&) = delete;

private:
    std::tuple<T&...> m_globals;
    std::tuple<T...> m_saved;
};

} // namespace testsupport
