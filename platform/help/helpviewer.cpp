#include "helpviewer.h"

#include "htmlhelp.h"

#include "platform/win/regularfile.h"

#include <QApplication>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>

namespace platform::help {

namespace {
// A help window that reads its pages, and the pictures and style sheets they show, through the one
// reader of files: a pipe or a device at a page's or a picture's name is never waited on, nor a huge
// file read, whether the page names it by a relative or an absolute path.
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
        if (type != QTextDocument::ImageResource)
            return data; // empty when refused: a page or a style sheet with nothing in it
        // A picture that was refused, or is no picture, is shown as a blank point: for a picture that
        // decodes to nothing the document would read the file itself.
        QImage picture = QImage::fromData(data);
        if (picture.isNull()) {
            picture = QImage(1, 1, QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
        }
        return picture;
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
        // A page asked for from a modal dialog belongs to that dialog, which would otherwise block it: the
        // user reads and scrolls it while the dialog stays open, and it stays above the dialog.
        auto* window = new HelpBrowser;
        if (QWidget* dialog = QApplication::activeModalWidget())
            window->setParent(dialog, Qt::Window);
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
