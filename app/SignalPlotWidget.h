#pragma once

#include <QPainter>
#include <QPoint>
#include <QWidget>
#include <string>

#include "signalplot/PlotPicture.h"
#include "signalplot/SignalPlot.h"

namespace kv::app {

// Paints a plot picture with the toolkit: the shapes in the order the picture lists them.
void PaintPlotPicture(QPainter& painter, const signalplot::PlotPicture& picture);

// The labels of the program's signal view.
signalplot::PlotTexts ChinesePlotTexts();

// A signal plot on screen: the mouse wheel zooms around the pointer, dragging pans; the
// picture is drawn afresh for the shown part of the time axis on every paint.
class SignalPlotWidget final : public QWidget {
    Q_OBJECT
  public:
    explicit SignalPlotWidget(QWidget* parent = nullptr);

    // Shows `plot` whole, with `title` above it.
    void SetPlot(signalplot::SignalPlot plot, std::string title = {});
    const signalplot::SignalPlot& Plot() const { return plot_; }
    // The shown part of the time axis and the widget's size.
    signalplot::PlotView View() const;
    // Shows the whole signal again.
    void ShowAll();
    // Zooms by `factor` (below 1: in) around the time at pixel column `x`.
    void ZoomAround(double x, double factor);
    // Moves the shown part by `dx` pixels of the current scale (positive: to earlier times).
    void PanBy(double dx);

    // What is shown, as the picture the widget paints.
    signalplot::PlotPicture Picture() const;

    QSize sizeHint() const override { return {1200, 320}; }
    QSize minimumSizeHint() const override { return {480, 220}; }

  signals:
    void viewChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Clamp();

    signalplot::SignalPlot plot_;
    signalplot::PlotTexts texts_;
    std::string title_;
    double fromUs_ = 0;
    double spanUs_ = 1000;
    bool dragging_ = false;
    double dragStartX_ = 0;
    double dragStartFromUs_ = 0;
};

}  // namespace kv::app
