#include "htmlhelp.h"

#include "platform/win/regularfile.h"

#include <QDir>
#include <QFileInfo>

namespace platform::help {

namespace {
HelpViewer& viewerSlot()
{
    static HelpViewer viewer;
    return viewer;
}
} // namespace

QUrl topicUrl(const QString& address)
{
    const qsizetype sep = address.indexOf(QStringLiteral("::"));
    const QString file = sep >= 0 ? address.left(sep) : address;
    QString page = sep >= 0 ? address.mid(sep + 2) : QString();
    QString fragment;
    if (const qsizetype hash = page.indexOf(u'#'); hash >= 0) {
        fragment = page.mid(hash + 1);
        page.truncate(hash);
    }
    while (page.startsWith(u'/') || page.startsWith(u'\\'))
        page.remove(0, 1);
    page.replace(u'\\', u'/');
    if (file.isEmpty())
        return QUrl();
    const QDir root(file);
    QString path = page.isEmpty() ? root.absolutePath() : QDir::cleanPath(root.absoluteFilePath(page));
    if (page.isEmpty() && QFileInfo(path).isDir())
        path = root.absoluteFilePath(QStringLiteral("index.htm"));
    // A topic may only name a page inside its help folder, judged by where its links lead, and only a
    // regular file of a help page's size.
    const QString realRoot = platform::win::resolvedPath(root.absolutePath());
    if (path != root.absolutePath() && !platform::win::resolvedPath(path).startsWith(realRoot + u'/'))
        return QUrl();
    if (platform::win::checkRegularFile(path, platform::win::FileKind::HelpPage) != platform::win::OpenResult::Opened)
        return QUrl();
    QUrl url = QUrl::fromLocalFile(path);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

void setHelpViewer(HelpViewer viewer) { viewerSlot() = std::move(viewer); }

bool HtmlHelp(void*, const QString& file, int command, const QString& data)
{
    const HelpViewer& viewer = viewerSlot();
    switch (command) {
    case HH_CLOSE_ALL:
        if (viewer.closeAll)
            viewer.closeAll();
        return true;
    case HH_DISPLAY_TOPIC: {
        const QUrl url = topicUrl(data.isEmpty() ? file : file + data);
        if (url.isEmpty() || !viewer.show)
            return false;
        return viewer.show(url);
    }
    default:
        return false;
    }
}

} // namespace platform::help
