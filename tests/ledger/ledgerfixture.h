#pragma once

#include "ledger/moneyrecord.h"
#include "tests/core/db/datafixture.h"

#include <QSet>

// A fresh installation with the ledger's rules fixed: maximum 10000, the years in m_locked
// locked, and a Hebrew date that tests can recognise (year + 3760, month and day as given).
class LedgerTest : public DataTest
{
protected:
    ledger::MoneyRules rules() const
    {
        ledger::MoneyRules r;
        r.maxAmount = 10000;
        const QSet<int> locked = m_locked;
        r.isYearLocked = [locked](int year) { return locked.contains(year); };
        r.hebrewDate = [](const QDate& d) { return ledger::HebrewDay { d.year() + 3760, d.month(), d.day() }; };
        return r;
    }

    QVariant field(qint64 id, const QString& name)
    {
        db::Recordset rs
            = gdbMain->OpenSnapshot(QStringLiteral("Select * from Accountancy where AccountancyID=?"), { id });
        return rs.Eof() ? QVariant() : rs.value(name);
    }
    int rowCount() { return mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from Accountancy")); }

    QSet<int> m_locked { 2020 };
};
