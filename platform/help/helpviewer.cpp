#include "helpviewer.h"

#include "htmlhelp.h"

#include "platform/win/regularfile.h"

#include <QList>
#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>

namespace platform::help {

namespace {
// A help window that reads its pages, and the pictures and style sheets they show, through the one
// reader of files: a pipe or a device at a page's name is never waited on, nor a huge file read.
class HelpBrowser : public QTextBrowser
{
public:
    QVariant loadResource(int type, const QUrl& name) override
    {
        QUrl url = name;
        if (url.isRelative())
            url = (source().isValid() ? source() : document()->baseUrl()).resolved(name);
        if (!url.isLocalFile() && !url.isRelative())
            return QTextBrowser::loadResource(type, name); // another scheme: no file of the disk
        QByteArray data;
        platform::win::readRegularFile(url.toLocalFile(), platform::win::FileKind::HelpPage, data);
        // Empty but valid when refused: for no value at all the document would read the file itself.
        return data.isNull() ? QByteArray("") : data;
    }
};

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
        auto* window = new HelpBrowser;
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
