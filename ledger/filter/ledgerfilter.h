#pragma once

#include "core/db/filter.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// The ledger filter: what the user chose in the ledger filter dialog, and the filter those choices
// make, which the ledger list and the ledger reports read (see mdlDB::sqlCondition): one condition or
// group per criterion joined by And.
namespace ledger {

using IdText = QPair<int, QString>;

// A source or payee as the filter lists it: its name without the blanks around it, and every form
// of the name that the rows hold as typed ("Kiddush club", "kiddush club "): the filter compares the
// stored forms.
struct LedgerSource
{
    QString name;
    QStringList storedForms;

    bool operator==(const LedgerSource&) const = default;
};

// The sources of the stored texts (mdlDB::GetLedgerSourceTexts), in the order read: a source once
// by its name without the blanks around it, told apart from another as the database tells its texts
// apart (Latin letters in either case alike).
QList<LedgerSource> ledgerSourcesOf(const QStringList& storedTexts);

struct LedgerFilterChoices
{
    // The use of the dialog: each offers its own choices.
    bool reportFilter = false; // a report's filter: no deleted rows choice, dates on the row's movement date
    bool personalStatement = false; // the personal statement: the members' rows only, no sources
    bool summary = false; // the ledger summary: members, the dates and the transfers choice only

    QList<IdText> members; // chosen members (id, list text), in list order
    bool withFamily = false; // the one chosen family head's children too
    QList<IdText> types; // chosen transaction types (code, list text), in list order
    // Of the commitments (type 5) when they are chosen: those with a receipt (dues) or without one.
    enum class Commitment { Any, Tax, Donation } commitment = Commitment::Any;
    QList<LedgerSource> sources; // chosen sources, in list order: read when a type of a free-text source is chosen
    int fund = -1; // -1: every fund
    QString fundText; // the fund as the list names it
    bool dates = false; // the period is chosen
    bool byChequeExpiry = false; // the period tests the cheques' expiry, not the row's dates
    QDate from;
    QDate to;
    bool deletedOnly = false;
    bool noTransfers = false; // the summary leaves out the transfers between funds
    bool bookRange = false;
    QString fromBook = QStringLiteral("1"); // as typed
    QString toBook = QStringLiteral("99999");
};

// The sources are offered when a chosen type has a free-text source (1, 2, 6); the commitment kind
// when the commitments (5) are chosen.
bool sourcesOffered(const QList<IdText>& types);
bool commitmentKindOffered(const QList<IdText>& types);

// Why the choices are refused: the UI text that says so (0: accepted) and the book number box to
// put the focus on.
struct LedgerFilterRefusal
{
    int textId = 0;
    enum class Box { None, FromBook, ToBook } focus = Box::None;
};
LedgerFilterRefusal refusalOf(const LedgerFilterChoices& choices);

// The filter of the choices. A chosen family is read from the database; its errors reach the caller.
mdlDB::Filter buildLedgerFilter(const LedgerFilterChoices& choices, db::Database& database);

} // namespace ledger
