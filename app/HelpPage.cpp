/*
 * Opens a help file in the desktop's browser and, when the browser refuses it, in one reusable
 * text window owned by `owner`.
 */
#include "app/HelpPage.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QTextBrowser>

namespace kv::app {

HelpShown ShowHelpPage(const QString& file, QWidget* owner, const UrlOpener& browser) {
    const QFileInfo page(file);
    if (!page.isFile()) {
        return HelpShown::Missing;
    }
    const QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
    if (browser ? browser(url) : QDesktopServices::openUrl(url)) {
        return HelpShown::InBrowser;
    }
    // The window is found again by its object name, so repeated help uses one window.
    // WA_DeleteOnClose deletes it when closed, and the next call builds it anew. Without an owner,
    // a new one is made each time.
    auto* window =
        owner != nullptr ? owner->findChild<QTextBrowser*>(QStringLiteral("helpWindow")) : nullptr;
    if (window == nullptr) {
        window = new QTextBrowser(owner);
        window->setObjectName(QStringLiteral("helpWindow"));
        window->setWindowFlags(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("帮助"));
        window->setOpenExternalLinks(false);
        window->resize(760, 600);
    }
    window->setSource(url);
    window->show();
    window->raise();
    window->activateWindow();
    return HelpShown::InProgramWindow;
}

}  // namespace kv::app
