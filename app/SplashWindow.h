#pragma once

#include <QWidget>

namespace kv::app {

// The start-up window ("启动界面"): one picture, no border, at a fixed place,
// on screen while the remote is identified.
class SplashWindow final : public QWidget {
  public:
    SplashWindow();
};

}  // namespace kv::app
