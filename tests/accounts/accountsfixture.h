#pragma once

#include "tests/ledger/ledgerfixture.h"

#include "config/clsappconf.h"

// A fresh installation for the member accounts: the ledger's fixed rules, plus members and money
// rows written straight into the tables.
class AccountsTest : public LedgerTest
{
protected:
    // A member row with its discount percent and family-head flag; returns its MemberID.
    int addListedMember(const QString& family, const QString& first, double percent = 0, bool familyHead = false,
        int membershipType = 0)
    {
        const int id = addMember(family, first);
        gdbMain->Execute(
            QStringLiteral("Update Members set Percent=?, FemilyHead=?, MembershipTypeID=? where MemberID=?"),
            { percent, familyHead ? -1 : 0, membershipType, id });
        return id;
    }

    int countRows(const QString& condition = QStringLiteral("1=1"))
    {
        return mdlDB::GetLongFromSql(*gdbMain, QStringLiteral("Select Count(*) from Accountancy where ") + condition);
    }
};
