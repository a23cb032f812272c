// The member details sheet: one row per member with the spouse's particulars, the memorial days
// and the family members packed into numbered columns.
#include "core/globals.h"
#include "reports/engine/engine_p.h"
#include "reports/engine/reporttranslate.h"

using namespace reportengine;

namespace {

QVariant displayText(const QString& field, const QVariant& value)
{
    return mdlReportFunctionality::TranslateRepFieldValue(field, value, QString(), 0);
}

QString packed(const QString& a, const QVariant& b, const QVariant& c)
{
    return a + g_sValueSeparator + mdlDB::strClearNull(b) + g_sValueSeparator + mdlDB::strClearNull(c);
}

} // namespace

bool clsReportGenerator::ComposeMemberDetailsSheetRS(clsReportParams& request, const QString& sourceSql)
{
    if (request.m_bIsEmptySheet) {
        m_progress->setValue(m_progress->maximum());
        return false;
    }
    db::Recordset target = openForAppend(request.reportTableConf().sReportTable);
    db::Recordset source = gdbMain->OpenSnapshot(sourceSql);
    if (source.Bof() && source.Eof())
        return false;

    const auto copy = [&](const char* column) {
        const QString name = QString::fromLatin1(column);
        target.setValue(name, source.value(name));
    };
    const auto copyText = [&](const char* column, const char* field) {
        const QString name = QString::fromLatin1(field);
        target.setValue(QString::fromLatin1(column), displayText(name, source.value(name)));
    };

    for (source.MoveFirst(); !source.Eof(); source.MoveNext()) {
        if (m_progress->step())
            return false;
        const int memberID = mdlDB::lngClearNull(source.value(QStringLiteral("MemberID")), -1);
        target.AddNew();
        copy("MemberID");
        copy("Family");
        copyText("TransShevetID", "ShevetID");
        copy("FirstName");
        copy("MidName");
        copy("NickName");
        copyText("TransGender", "Gender");
        copy("marrid");
        copyText("Transmarrid", "marrid");
        copy("ID");
        copy("BirthdayDate");
        copyText("TransBirthdayDate", "BirthdayDate");
        copyText("TransParasha", "Parasha");
        for (const char* c : { "MobilePhone", "Email", "TelWork", "FatherName", "MotherName" })
            copy(c);

        const int marital = mdlDB::lngClearNull(source.value(QStringLiteral("marrid")), 0);
        const int spouseID = mdlDB::lngClearNull(source.value(QStringLiteral("SpouseID")), -1);
        if ((marital == 1 || marital == 3) && spouseID != -1) {
            db::Recordset spouse
                = gdbMain->OpenSnapshot(QStringLiteral("Select * from Members where MemberID=?"), { spouseID });
            if (!spouse.Eof()) {
                const auto sp = [&](const char* column, const char* field) {
                    target.setValue(QString::fromLatin1(column), spouse.value(QString::fromLatin1(field)));
                };
                sp("SpFirstName", "FirstName");
                sp("SpMidName", "MidName");
                sp("SpNickName", "NickName");
                sp("SpID", "ID");
                sp("SpBirthdayDate", "BirthdayDate");
                target.setValue(QStringLiteral("TransSpBirthdayDate"),
                    displayText(QStringLiteral("BirthdayDate"), spouse.value(QStringLiteral("BirthdayDate"))));
                target.setValue(QStringLiteral("TransSpParasha"),
                    displayText(QStringLiteral("Parasha"), spouse.value(QStringLiteral("Parasha"))));
                sp("SpMobilePhone", "MobilePhone");
                sp("SpEmail", "Email");
                sp("SpTelWork", "TelWork");
                sp("SpFatherName", "FatherName");
                sp("SpMotherName", "MotherName");
            }
        }

        copy("MarriageDate");
        copyText("TransMarriageDate", "MarriageDate");
        for (const char* c : { "Address", "City", "Country", "Zip", "TelHome", "Fax", "FemilyHead" })
            copy(c);
        copyText("TransHazan", "Hazan");
        copyText("TransDevarTora", "DevarTora");
        copyText("TransKoreAftra", "KoreAftra");
        copyText("TransKoreTora", "KoreTora");
        copyText("TransAmotaMember", "AmotaMember");
        copyText("TransVIP", "VIP");
        copy("MembershipTypeID");
        copy("MinyanIndex");

        db::Recordset memorials
            = gdbMain->OpenSnapshot(QStringLiteral("Select * from Yortzite where MemberID=?"), { memberID });
        for (int n = 1; n <= 6 && !memorials.Eof(); ++n, memorials.MoveNext()) {
            target.setValue(QStringLiteral("YorzeitStuff%1").arg(n),
                packed(mdlDB::strClearNull(memorials.value(QStringLiteral("Comment"))),
                    displayText(QStringLiteral("YDate"), memorials.value(QStringLiteral("YDate"))),
                    displayText(QStringLiteral("RelationID"), memorials.value(QStringLiteral("RelationID")))));
        }
        db::Recordset family
            = gdbMain->OpenSnapshot(QStringLiteral("Select * from Members where FatherID=?"), { memberID });
        for (int n = 1; n <= 13 && !family.Eof(); ++n, family.MoveNext()) {
            target.setValue(QStringLiteral("GroupingStuff%1").arg(n),
                packed(displayText(QStringLiteral("MemberID"), family.value(QStringLiteral("MemberID"))).toString(),
                    displayText(QStringLiteral("BirthdayDate"), family.value(QStringLiteral("BirthdayDate"))),
                    family.value(QStringLiteral("MobilePhone"))));
        }
        target.Update();
    }
    return true;
}
