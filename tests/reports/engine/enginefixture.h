#pragma once

#include "core/db/datafixture.h"

#include "config/clsappconf.h"
#include "core/inifilewrapper.h"
#include "reports/engine/clsreportgenerator.h"

#include <QDate>

#include <functional>
#include <optional>

// What a run did with its progress, and when the user presses Cancel.
struct ProgressLog
{
    std::vector<std::pair<int, int>> ranges;
    int events = 0;
    int cancelAfterEvents = -1; // Cancel is pressed during event round cancelAfterEvents + 1
    bool cancelled = false;
};

// A progress that records into a log that outlives it.
class ScriptedProgress : public ReportProgress
{
public:
    explicit ScriptedProgress(ProgressLog& log)
        : m_log(log)
    {
    }
    void setRange(int minimum, int maximum) override
    {
        m_maximum = maximum;
        m_log.ranges.push_back({ minimum, maximum });
    }
    int maximum() const override { return m_maximum; }
    int value() const override { return m_value; }
    void setValue(int value) override { m_value = value; }
    void processEvents() override
    {
        ++m_log.events;
        if (m_log.cancelAfterEvents >= 0 && m_log.events > m_log.cancelAfterEvents)
            m_log.cancelled = true;
    }
    bool cancelled() const override { return m_log.cancelled; }
    void clearCancel() override { m_log.cancelled = false; }

private:
    ProgressLog& m_log;
    int m_maximum = 1;
    int m_value = 0;
};

// A fixture synagogue on fresh databases: members with spouses, families, memorial days and
// private events, honours, seats, and movements of every transaction type, deleted rows,
// transfers between funds and deferred cheques. Today is fixed at 1 November 2025 (Heshvan 5786: this
// Hebrew year is common, the next one leap).
class EngineTest : public DataTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static QDate today() { return QDate(2025, 11, 1); }
    static QDateTime day(int y, int m, int d, int hour = 0) { return QDateTime(QDate(y, m, d), QTime(hour, 0)); }

    // Adds a member with the given columns and returns its MemberID.
    int member(const QVariantMap& values);
    int money(const QVariantMap& values);
    void memorial(int memberID, int relation, const QVariant& date, const QString& comment = QString());
    void buildSynagogue();

    // A request of a type; the generator runs it with a scripted progress.
    clsReportParams request(ReportType type);
    // Runs the request without a design; the progress log starts afresh.
    bool run(clsReportParams& params, int cancelAfterEvents = -1);
    db::Recordset rows(const QString& table, const QString& order = QString());
    double sum(const QString& table, const QString& column, const QString& where = QString());
    int count(const QString& table, const QString& where = QString());
    // The same with a condition whose values are bound.
    double sum(const QString& table, const QString& column, const mdlDB::SqlCondition& where);
    int count(const QString& table, const mdlDB::SqlCondition& where);

    // The accounting summary's period filter, as the accountancy filter dialog writes it.
    static mdlDB::Filter periodFilter(const QDate& first, const QDate& last);

    IniFileWrapper m_ini;
    std::optional<clsReportGenerator> m_generator; // on the databases that SetUp opens
    ProgressLog m_progress;
    ScriptedProgress m_scripted { m_progress }; // the progress the fixture's runs show

    // The fixture's people.
    int m_cohen = 0, m_sara = 0, m_levi = 0, m_rivka = 0, m_child = 0, m_israel = 0, m_widow = 0, m_inactive = 0;
    int m_candidateCalls = 0;
};
