/*
 * Builds the borderless, always-on-top start-up window at a fixed screen rectangle, filled
 * entirely by one picture box that shows the stored "splash" design picture.
 */
#include "app/SplashWindow.h"

#include "app/PictureBox.h"
#include "app/PictureStore.h"

namespace kv::app {

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("启动界面"));
    setGeometry(238, 222, 462, 258);
    auto* picture = new PictureBox(true, this);
    picture->setGeometry(rect());
    picture->SetPixmap(PictureStore::DesignPicture(QStringLiteral("splash")));
}

}  // namespace kv::app
