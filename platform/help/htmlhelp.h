#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Help topics. A help file is addressed as "<file>::/<page>#<anchor>"; here the file is a folder of
// HTML pages (bin/<language>.chm/HTML/...), and a page is shown by the installed help viewer.
namespace platform::help {

enum HelpCommand : int {
    HH_DISPLAY_TOPIC = 0,
    HH_CLOSE_ALL = 18,
};

// The page a topic address names: "bin/HEB.chm::/HTML/Members.htm#DocHeading" gives the local file
// bin/HEB.chm/HTML/Members.htm with the fragment DocHeading. An empty URL when the address names no
// page inside its folder.
QUrl topicUrl(const QString& address);

// Shows pages and closes every help window; installed by the window layer.
struct HelpViewer
{
    std::function<bool(const QUrl& page)> show;
    std::function<void()> closeAll;
};
void setHelpViewer(HelpViewer viewer);

// HH_DISPLAY_TOPIC: shows the topic file (with data appended when it is not empty); true when a page
// was shown. HH_CLOSE_ALL: closes every help window of the process. owner is ignored.
bool HtmlHelp(void* owner, const QString& file, int command, const QString& data);

} // namespace platform::help
