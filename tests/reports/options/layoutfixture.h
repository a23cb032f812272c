#pragma once

#include "reports/engine/enginefixture.h"
#include "tests/support/application.h"

#include <QApplication>

// The engine's fixture synagogue with a widget application, for the layout windows and runs.
class LayoutTest : public EngineTest
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::ensureApp();
        EngineTest::SetUpTestSuite();
    }
    QString ini(const char* key)
    {
        QString value;
        m_ini.bGetValue(QStringLiteral("ReportCustomization"), QLatin1String(key), value);
        return value;
    }
};
