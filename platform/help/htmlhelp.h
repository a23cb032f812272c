#pragma once

#include "platform/win/regularfd.h"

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

// What a topic address leads to: the page to show, or why there is none and the file judged.
struct Topic
{
    QUrl url; // the page with its fragment; empty when there is none to show
    QString file; // the help folder when it is missing, else the page
    bool folderMissing = false; // no help folder (or file) at the address's first part
    // The page as the one reader finds it: Opened, Missing, NotAFile, TooLarge, or Refused for a page
    // outside its help folder.
    platform::win::OpenResult result = platform::win::OpenResult::Missing;
};

// The page a topic address names: "bin/HEB.chm::/HTML/Members.htm#DocHeading" gives the local file
// bin/HEB.chm/HTML/Members.htm with the fragment DocHeading, when it is a regular file of a help
// page's size inside its folder (judged by where links lead).
Topic findTopic(const QString& address);
// findTopic's page; an empty URL when there is none to show.
QUrl topicUrl(const QString& address);
// Shows a page found by findTopic in the installed viewer; false without a viewer.
bool showPage(const QUrl& page);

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
