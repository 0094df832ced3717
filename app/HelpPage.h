#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace kv::app {

// Hands a page to the desktop's browser; false when none took it (no
// browser, no xdg-open).
using UrlOpener = std::function<bool(const QUrl& url)>;

enum class HelpShown {
    Missing,          // the page is not there
    InBrowser,        // the desktop's browser took it
    InProgramWindow,  // no browser: the program's own help window shows it
};

// Shows the help page: in the desktop's browser (`browser`, or Qt's desktop
// services when empty), else in a window of the program owned by `owner`,
// so that a missing browser is never taken for a missing page.
HelpShown ShowHelpPage(const QString& file, QWidget* owner, const UrlOpener& browser);

}  // namespace kv::app
