#pragma once

#include "calendar/hebdate.h"

#include <string>

// The religious calendar of a date: festival index (MoedType 0-30), day of the Omer and the
// weekly portion (ParshaType) of the coming Shabbat, in Israel or outside it.
//
// ParshaType: 0-52 single portions from Bereshit to Ha'Azinu, 53-59 the joined portions,
// -1 a Shabbat whose reading is a festival's, -2 no week table fits the year.
class HebDateH : public HebDate
{
public:
    HebDateH(int day = 0, int month = 0, int year = 0, unsigned char nameColumn = 1, unsigned char inIsrael = 1);

    int MoedIndex() const;
    std::string MoedName() const;
    int OmerDay() const;
    int ParshaIndex() const;
    std::string ParshaName() const;
    std::string OmerText() const;

    static const char* moedNameOf(int moed, int column);
    static const char* parshaNameOf(int parsha, int column);

    unsigned char inIsrael = 1;
    unsigned char nameColumn = 1;
};
