// The conversions of typed values under the locale of the process (the fuzz script runs this
// target under Hebrew, English, German and French locales): a text that counts as a number
// converts to one, a text that counts as a date converts to a valid date, and nothing else harms.
// The number reader also reads back an amount as the locale writes it, group separators and all.

#include "core/vbconv.h"
#include "core/vberror.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <QLocale>

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const QString text = in.rest();
    const std::optional<double> read = vb::readNumber(text);
    FUZZ_CHECK(
        read.has_value() == vb::IsNumeric(text), "'%s' is read and tested as a number differently", qPrintable(text));
    if (read && std::fabs(*read) < 1e15) {
        const QString written = QLocale::system().toString(std::fabs(*read), 'f', 2);
        const std::optional<double> again = vb::readNumber(written);
        FUZZ_CHECK(again && *again == QString::number(std::fabs(*read), 'f', 2).toDouble(),
            "'%s' as the locale writes it, '%s', does not read back", qPrintable(text), qPrintable(written));
    }
    if (vb::IsNumeric(text)) {
        try {
            const double d = vb::CDbl(text);
            FUZZ_CHECK(!std::isnan(d), "'%s' is numeric but converts to NaN", qPrintable(text));
            if (std::fabs(d) < 2e9)
                vb::CLng(text);
        } catch (const VbError& e) {
            FUZZ_CHECK(
                e.number() == 6, "'%s' is numeric but its conversion fails with %d", qPrintable(text), e.number());
        }
    } else {
        try {
            vb::CLng(text);
        } catch (const VbError&) {
        }
    }
    if (vb::IsDate(text)) {
        const QDateTime date = vb::CDate(text);
        FUZZ_CHECK(date.isValid(), "'%s' is a date but does not convert to one", qPrintable(text));
    }
    return 0;
}
