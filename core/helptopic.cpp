#include "helptopic.h"

#include "core/fileerror.h"
#include "core/msgbox.h"
#include "platform/help/htmlhelp.h"

namespace mdlGUI {

namespace {
// What failed, in the UI language.
constexpr int kHelpNotInstalled = 3958;
constexpr int kHelpNotShown = 4251;
} // namespace

bool ShowHelp(const QString& address)
{
    const platform::help::Topic topic = platform::help::findTopic(address);
    if (topic.folderMissing) {
        ShowFailure(
            UserText(kHelpNotInstalled).pathArg(1, topic.file), QStringLiteral("Help: ") + address, vbExclamation);
        return false;
    }
    if (topic.url.isEmpty()) {
        ShowFailure(kHelpNotShown, FileError::ofRead(topic.file, topic.result, platform::win::FileKind::HelpPage),
            QStringLiteral("Help: ") + address, vbExclamation);
        return false;
    }
    return platform::help::showPage(topic.url);
}

} // namespace mdlGUI
