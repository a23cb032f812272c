/*
 * Makes the lists of portions and festivals from the start-up tables and from a day-by-day walk
 * through a Hebrew year. The portion lists only read the tables, so InitParashOfYear must have run
 * before them. The festival list asks the calendar about each day and keeps a few flags to tell
 * apart days that share a type. List building runs inside guarded, which puts the operation's
 * prefix on an error, and FillMoadimDictionary copies the one-per-type festival list into a
 * dictionary.
 */
#include "core/parashot/parashotlists.h"

#include "calendar/vemora.h"
#include "core/globals.h"
#include "core/parashot/parashot.h"
#include "core/texts.h"
#include "core/vberror.h"

#include <QSet>

namespace mdlParashot {

namespace {

const QString kInputNotValid = QStringLiteral("Input is not valid");

// Runs body; a failure leaves as VbError with prefix before its source, for the log.
template <class Body> auto guarded(const QString& prefix, Body body) -> decltype(body())
{
    // Guards nest: a failure in AddHagimToParashotArray called from GetAllParashotArray passes
    // through both and picks up both prefixes. Something thrown that is not a std::exception
    // passes unchanged.
    try {
        return body();
    } catch (const std::exception& e) {
        throw withContext(prefix, e);
    }
}

ParashaListItem itemOf(qint32 id, qint32 selectedID)
{
    return { QString::number(id), GetParashaName(id), id == selectedID ? QStringLiteral("1") : QStringLiteral("0") };
}

QString moedName(qint32 moedType)
{
    // Without the dictionary the number is computed by the same rule that fills it, 2300 plus the
    // type, so the name is the same.
    return GetResString(g_oMoedNames ? g_oMoedNames->Item(moedType).toInt() : 2300 + moedType);
}

} // namespace

ParashaList GetParashotArrayByYear(qint32 yearType, qint32 selectedID)
{
    return guarded(QStringLiteral("Failed to Load Parashot Array by Year: "), [&] {
        // Both range checks come before the array is read: a negative type is error 5, one above
        // 14 is error 9.
        if (yearType < 0)
            throw VbError(5, kInputNotValid);
        if (yearType > 14)
            throw VbError(9, QStringLiteral("Subscript out of range"));
        const qint32 n = g_aParashotCountOfYearType[yearType];
        // Catches type 0, which has no row of its own, and tables that have not been built yet.
        if (n == 0)
            throw VbError(9, QStringLiteral("Subscript out of range"));
        ParashaList list;
        list.reserve(n);
        for (qint32 w = 0; w < n; ++w)
            list.append(itemOf(g_aParashotOfYearType[yearType][w], selectedID));
        return list;
    });
}

ParashaList GetAllParashotArray(qint32 selectedID, bool bWithHagim)
{
    return guarded(QStringLiteral("Failed to Load All the Parashot Array : "), [&] {
        ParashaList list;
        list.reserve(60 + g_lHagimCount);
        for (qint32 id = 0; id <= 59; ++id)
            list.append(itemOf(id, selectedID));
        if (bWithHagim)
            AddHagimToParashotArray(selectedID, list);
        return list;
    });
}

void AddHagimToParashotArray(qint32 selectedID, ParashaList& list)
{
    guarded(QStringLiteral("Failed to ADD ALL parashot Hagim to All the Parashot Array : "), [&] {
        // Works on a copy, so a failure halfway leaves the caller's list as it was.
        ParashaList added = list;
        for (qint32 id = 99; id <= 127; ++id) {
            // 99 has a text but is no holiday, so it is left out by name; ids without a text are
            // skipped.
            if (IsHagID(id) && id != 99 && g_aHagStringIDs[id - 99] > 0)
                added.append(itemOf(id, selectedID));
        }
        list = added;
    });
}

QString GetMultiDayMoedName(qint32 moedType, qint32 dayNumber)
{
    QString tmpl;
    if (moedType == 3)
        tmpl = GetResString(2381);
    else if (moedType == 19)
        tmpl = GetResString(2380);
    else if (moedType == 24)
        tmpl = GetResString(2382);
    // Day words start at text 1400, so dayNumber counts from 1.
    const QString day = GetResString(1399 + dayNumber);
    return mdlGUI::FillTemplate(tmpl, day, 1);
}

MoedList GetMoadimArray(qint32 hebrewYear, bool bAddEmpty, qint32 emptyTextID, bool bMajorOnly, bool bAllDays)
{
    return guarded(QStringLiteral("GetMoadimArray(): Failed to Load Moadim Array by Year: "), [&] {
        MoedList list;
        list.reserve(1001);
        QSet<qint32> listed;
        // Counts the days within a multi-day festival; a day named as an ordinary single festival
        // sets it back to 1.
        qint32 dayNumber = 1;
        bool firstOfPair = true;
        bool seenPesach = false;
        bool seenRoshHashanah = false;
        QString name;

        Vemora cal(g_bInIsrael);
        cal.SetHebrewDate(1, 7, hebrewYear);
        // Read back from the calendar instead of hebrewYear, which may be 0 for the current year.
        const qint32 end = cal.HebrewYear() + 1;
        if (bAddEmpty) {
            list.append({ -1, GetResString(emptyTextID) });
            listed.insert(-1);
        }
        while (cal.HebrewYear() < end) {
            const qint32 m = cal.Moed();
            if (m != 0) {
                bool skip = false;
                bool pairNamed = false;
                if (bAllDays && !g_bInIsrael && mdlMain::IsTwoDayMoed(m)) {
                    // Type 2 comes round twice in the year, and its second round takes the names
                    // stored under 31.
                    const qint32 key = (m == 2 && seenPesach) ? 31 : m;
                    const QStringList parts
                        = g_oMoedDayPairNames ? g_oMoedDayPairNames->Item(key).toString().split(u',') : QStringList();
                    // A missing dictionary or a value without exactly two parts falls through to
                    // the ordinary naming below.
                    if (parts.size() == 2) {
                        pairNamed = true;
                        if (firstOfPair) {
                            name = GetResString(parts[0].toInt());
                            firstOfPair = false;
                        } else {
                            name = GetResString(parts[1].toInt());
                            // Set only on the second day, so both days of the first round use key
                            // 2. Days 2, 2, 3, 2, 2 give texts 2362 and 2363, a day of type 3 that
                            // makes firstOfPair true again, then 2366 and 2367.
                            if (m == 2)
                                seenPesach = true;
                        }
                    }
                }
                if (!pairNamed) {
                    firstOfPair = true;
                    if (IsMultiDayMoed(m)) {
                        name = GetMultiDayMoedName(m, dayNumber);
                        ++dayNumber;
                        // The day is counted even when it is left out.
                        skip = bMajorOnly;
                    } else if (m == 2 && seenPesach) {
                        name = moedName(31);
                        dayNumber = 1;
                    } else {
                        // With all days wanted, the two days of type 13 are told apart by day word
                        // 1400 or 1401; otherwise one general text stands for both.
                        if (m == 13 && bAllDays)
                            name = mdlGUI::FillTemplate(moedName(13), GetResString(seenRoshHashanah ? 1401 : 1400), 1);
                        else if (m == 13)
                            name = GetResString(3004);
                        else
                            name = moedName(m);
                        skip = bMajorOnly && !IsMajorMoed(m);
                        // Set after the name is chosen, so this day keeps the plain name and a
                        // later day of type 2 gets that of 31.
                        if (m == 2)
                            seenPesach = true;
                        dayNumber = 1;
                    }
                }
                // One item per type means the first day met supplies the name, so the second round
                // of type 2 does not appear.
                if (!bAllDays && listed.contains(m))
                    skip = true;
                if (!skip) {
                    // The id follows the calendar's type, not the name: a day named from 31 still
                    // carries 102.
                    list.append({ m + 100, name });
                    listed.insert(m);
                }
                // Set after naming, so the first day still sees false, and set even when the day
                // was skipped.
                if (m == 13)
                    seenRoshHashanah = true;
            }
            cal.IncreaseDay(1);
        }
        list.squeeze();
        return list;
    });
}

void FillMoadimDictionary(Dictionary* dictionary, qint32 hebrewYear, qint32 /*selectedID*/, bool bAddEmpty,
    qint32 emptyTextID, bool bMajorOnly)
{
    // Stands outside any guard, so this error carries no prefix.
    if (!dictionary)
        throw VbError(5, kInputNotValid);
    // Emptied before the list is made, so a failure in GetMoadimArray leaves the dictionary empty.
    dictionary->RemoveAll();
    // Passing false for bAllDays gives one item per type, which keeps the keys unique; the empty
    // entry gets the key "-1".
    for (const MoedListItem& item : GetMoadimArray(hebrewYear, bAddEmpty, emptyTextID, bMajorOnly, false))
        dictionary->Add(QString::number(item.id), item.name);
}

} // namespace mdlParashot
