#pragma once

#include <QLabel>
#include <QWidget>
#include <string>

#include "app/SignalPlotWidget.h"
#include "signalplot/SignalPlot.h"
#include "workflow/MainWindowController.h"

namespace kv::app {

// What the signal view shows for a key (two hex digits): its last capture of this run, and
// the replay of the record the learning copy of the table holds for it.
signalplot::PlotInput KeySignalInput(const workflow::MainWindowController& window,
                                     const std::string& code);

// The signal view: a window of its own beside the main window, with the plot, a button that
// shows the whole signal again and one that saves what is shown as PNG or SVG.
class SignalViewWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit SignalViewWindow(QWidget* parent = nullptr);

    // Shows `input` under the key's name.
    void ShowSignal(const QString& keyName, const signalplot::PlotInput& input);

    SignalPlotWidget& PlotWidget() { return *plot_; }
    // Writes what is shown: SVG for a name ending in ".svg", else a picture in the format the
    // name's suffix asks for (PNG by default). False when it cannot be written.
    bool SaveShown(const QString& file) const;

  private:
    void SaveClicked();

    SignalPlotWidget* plot_;
    QString keyName_;
};

}  // namespace kv::app
