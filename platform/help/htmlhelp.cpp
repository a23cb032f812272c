/*
 * Turns a help address into the local page it names and hands that page to a viewer installed at
 * run time. HtmlHelp sends a display command through topicUrl and findTopic to showPage, and a
 * close command straight to the viewer. The viewer sits in one slot for the whole process, so
 * setHelpViewer must run before a page can be shown: until then showPage returns false and closing
 * does nothing.
 */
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

Topic findTopic(const QString& address)
{
    Topic topic;
    const qsizetype sep = address.indexOf(QStringLiteral("::"));
    const QString file = sep >= 0 ? address.left(sep) : address;
    QString page = sep >= 0 ? address.mid(sep + 2) : QString();
    QString fragment;
    if (const qsizetype hash = page.indexOf(u'#'); hash >= 0) {
        fragment = page.mid(hash + 1);
        page.truncate(hash);
    }
    // QDir::absoluteFilePath returns an absolute path unchanged, so with its slash kept
    // "/HTML/a.htm" would be looked up from the disk's root instead of the help folder.
    while (page.startsWith(u'/') || page.startsWith(u'\\'))
        page.remove(0, 1);
    page.replace(u'\\', u'/');
    topic.file = file;
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        topic.folderMissing = true;
        return topic;
    }
    const QDir root(file);
    QString path = page.isEmpty() ? root.absolutePath() : QDir::cleanPath(root.absoluteFilePath(page));
    if (page.isEmpty() && QFileInfo(path).isDir())
        path = root.absoluteFilePath(QStringLiteral("index.htm"));
    topic.file = path;
    // A topic may only name a regular file of a help page's size, and only inside its help folder,
    // judged by where its links lead.
    topic.result = platform::win::checkRegularFile(path, platform::win::FileKind::HelpPage);
    if (topic.result != platform::win::OpenResult::Opened)
        return topic;
    const QString realRoot = platform::win::resolvedPath(root.absolutePath());
    // The slash added to the root keeps a neighbour such as "HEB.chm2" from passing as part of
    // "HEB.chm". An address whose first part is itself the page is exempt.
    if (path != root.absolutePath() && !platform::win::resolvedPath(path).startsWith(realRoot + u'/')) {
        topic.result = platform::win::OpenResult::Refused;
        return topic;
    }
    topic.url = QUrl::fromLocalFile(path);
    if (!fragment.isEmpty())
        topic.url.setFragment(fragment);
    return topic;
}

QUrl topicUrl(const QString& address) { return findTopic(address).url; }

bool showPage(const QUrl& page)
{
    const HelpViewer& viewer = viewerSlot();
    return !page.isEmpty() && viewer.show && viewer.show(page);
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
    case HH_DISPLAY_TOPIC:
        return showPage(topicUrl(data.isEmpty() ? file : file + data));
    default:
        return false;
    }
}

} // namespace platform::help
