// Grid layout texts as the layout files keep them: any text is applied or refused without harm,
// and the layout a grid gives back applies again to the same layout.

#include "fuzzcheck.h"
#include "ui/gridcontrol.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz_layout";
        static char* argv[] = { name, nullptr };
        static char** args = argv;
        LLVMFuzzerInitialize(&argc, &args);
    }
    GridControl grid;
    for (int c = 0; c < 6; ++c)
        grid.addColumn(c, QStringLiteral("column %1").arg(c), 60 + 10 * c);
    grid.loadLayout(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString once = grid.layoutText();
    FUZZ_CHECK(grid.loadLayout(once), "the grid's own layout is refused: %s", qPrintable(once));
    FUZZ_CHECK(grid.layoutText() == once, "the layout changes when applied again: %s", qPrintable(once));
    return 0;
}
