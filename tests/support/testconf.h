#pragma once

#include "config/clsappconf.h"
#include "core/inifilewrapper.h"

#include <QTemporaryDir>

namespace testsupport {

// A configuration as a window is given it: on an INI file of its own in a temporary folder (so that
// what a window stores is written there), without a main database and not loaded, so that every
// setting starts as the configuration's defaults.
class TestConf
{
public:
    TestConf()
        : m_conf(bound(m_ini, m_dir), nullptr)
    {
    }
    TestConf(const TestConf&) = delete;
    TestConf& operator=(const TestConf&) = delete;

    clsAppConf& operator*() { return m_conf; }
    clsAppConf* operator->() { return &m_conf; }
    IniFileWrapper& ini() { return m_ini; }

private:
    static IniFileWrapper& bound(IniFileWrapper& ini, const QTemporaryDir& dir)
    {
        ini.Initialize(dir.filePath(QStringLiteral("Tamrel.ini")), true, true);
        return ini;
    }

    QTemporaryDir m_dir;
    IniFileWrapper m_ini;
    clsAppConf m_conf;
};

} // namespace testsupport
