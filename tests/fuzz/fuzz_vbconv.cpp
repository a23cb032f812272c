// The conversions of typed values under the locale of the process (the fuzz script runs this
// target under Hebrew, English, German and French locales): a text that counts as a number
// converts to one, a text that counts as a date converts to a valid date, and nothing else harms.

#include "core/vbconv.h"
#include "core/vberror.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const QString text = in.rest();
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
