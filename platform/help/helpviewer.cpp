#include "helpviewer.h"

#include "htmlhelp.h"

#include <QList>
#include <QPointer>
#include <QTextBrowser>

namespace platform::help {

namespace {
QList<QPointer<QTextBrowser>>& openWindows()
{
    static QList<QPointer<QTextBrowser>> windows;
    return windows;
}
} // namespace

void installHelpWindows()
{
    HelpViewer viewer;
    viewer.show = [](const QUrl& page) {
        auto* window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setOpenExternalLinks(true);
        window->setSource(page);
        window->resize(800, 600);
        window->show();
        openWindows().append(window);
        return true;
    };
    viewer.closeAll = [] {
        for (const QPointer<QTextBrowser>& w : openWindows())
            if (w)
                w->close();
        openWindows().clear();
    };
    setHelpViewer(std::move(viewer));
}

} // namespace platform::help
