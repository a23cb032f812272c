#pragma once

// The steps of the ledger loop (the fill of the accountancy movements and the personal
// accountancy, ledgerfill.cpp) that hold a rule of their own.

#include "platform/db/rawrows.h"
#include "reports/engine/reporttranslate.h"

#include <QByteArray>
#include <QHash>

#include <optional>

namespace db {
class Database;
}

namespace reportengine {

// The match step: which member a movement belongs to and the name the ledger shows for it. A
// member's movement without a text of its own (Null, empty or the empty mark) shows the member's
// name, looked up once per member; when there is none (no such member, or one without a name) the
// movement loses its member and keeps its text. A movement without a member keeps its text, and
// so does any movement with a text of its own, such as a transfer between funds (member -1) named
// after the other fund.
class LedgerMemberMatch
{
public:
    // translate: the display texts, which name the members; nameSize: the size of the working
    // table's MemberName column (0 for any).
    LedgerMemberMatch(const mdlReportFunctionality::FieldTranslator& translate, int nameSize)
        : m_translate(translate)
        , m_nameSize(nameSize)
    {
    }

    struct Matched
    {
        db::RawValue member;
        db::RawValue name; // the name given, or a text held by this object
    };
    // member and name: the row's MemberID and MemberName in their stored forms. None when the row
    // is left to the row copier: a member that is not a whole number, or a looked-up name longer
    // than the column.
    std::optional<Matched> match(const db::RawValue& member, const db::RawValue& name);

private:
    mdlReportFunctionality::FieldTranslator m_translate;
    int m_nameSize;
    QHash<qint64, std::optional<QByteArray>> m_names; // none: the member has no name
};

} // namespace reportengine
