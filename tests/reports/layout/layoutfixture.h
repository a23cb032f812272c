#pragma once

#include "reports/engine/enginefixture.h"

#include <QApplication>

// The engine's fixture synagogue with a widget application, for the layout windows and runs.
class LayoutTest : public EngineTest
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_report_layout_dialogs";
        static char* argv[] = { name, nullptr };
        if (!QApplication::instance())
            new QApplication(argc, argv);
        EngineTest::SetUpTestSuite();
    }
    QString ini(const char* key)
    {
        QString value;
        m_ini.bGetValue(QStringLiteral("ReportCustomization"), QLatin1String(key), value);
        return value;
    }
};
