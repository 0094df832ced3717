/*
 * Draws signal plots with Qt and lets the user move around them. PaintPlotPicture turns the
 * toolkit-free picture into painter calls. The widget keeps the shown part of the time axis as a
 * start and span in microseconds, held as doubles, and rebuilds the picture for that part on every
 * paint. ShowAll, ZoomAround and PanBy each change the shown part, clamp it to the plot's full
 * view, repaint and emit viewChanged. The mouse handlers turn wheel notches into zoom factors and
 * drags into pans measured from the press.
 */
#include "app/SignalPlotWidget.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPolygonF>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace kv::app {
namespace {

using signalplot::PlotPicture;

// The narrowest part of the axis a zoom shows: a few short durations across the window.
constexpr double kMinimumSpanUs = 200;
// One notch of the wheel.
constexpr double kZoomPerNotch = 0.8;

QColor ToColour(signalplot::Rgb colour) {
    return QColor(colour.r, colour.g, colour.b);
}

QFont LabelFont(double size, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    // The size rounds to whole pixels, at least 1, so a size of 0.3 still draws at 1 px.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setBold(bold);
    return font;
}

}  // namespace

void PaintPlotPicture(QPainter& painter, const PlotPicture& picture) {
    // Background, rects, lines, traces, then labels: each later kind paints over the earlier ones.
    painter.fillRect(QRectF(0, 0, picture.width, picture.height), ToColour(picture.background));
    for (const auto& rect : picture.rects) {
        painter.fillRect(QRectF(rect.x, rect.y, rect.width, rect.height), ToColour(rect.fill));
    }
    for (const auto& line : picture.lines) {
        painter.setPen(QPen(ToColour(line.colour), line.width));
        painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
    }
    for (const auto& trace : picture.traces) {
        QPolygonF points;
        points.reserve(static_cast<qsizetype>(trace.points.size()));
        for (const auto& [x, y] : trace.points) {
            points << QPointF(x, y);
        }
        painter.setPen(QPen(ToColour(trace.colour), trace.width));
        painter.drawPolyline(points);
    }
    for (const auto& label : picture.labels) {
        const QFont font = LabelFont(label.size, label.bold);
        const QString text = QString::fromStdString(label.text);
        double x = label.x;
        if (label.anchor != signalplot::Anchor::Start) {
            const double width = QFontMetricsF(font).horizontalAdvance(text);
            // The anchor shifts x left by half or all of the text's width. A 40 px label at x 100
            // anchored in the middle starts at 80.
            x -= label.anchor == signalplot::Anchor::Middle ? width / 2 : width;
        }
        painter.setFont(font);
        painter.setPen(ToColour(label.colour));
        painter.drawText(QPointF(x, label.y), text);
    }
}

signalplot::PlotTexts ChinesePlotTexts() {
    signalplot::PlotTexts texts;
    texts.capture = "捕获";
    texts.replay = "重放";
    texts.style = "编码格式：";
    texts.styleUnknown = "未知";
    texts.carrier = "载波：";
    texts.noCarrier = "无";
    texts.carrierUnknown = "未知";
    texts.frames = "帧数：";
    texts.replayFrames = "重放 ";
    texts.gaps = "帧间隔：";
    texts.noGaps = "无";
    texts.faithful = "重放与捕获一致";
    texts.differences = " 处差异（时长超出 max(25 %, 100 µs)，帧间隔超出 10 %）";
    texts.notCompared = "无可比较的信号";
    texts.frame = "帧 ";
    return texts;
}

SignalPlotWidget::SignalPlotWidget(QWidget* parent) : QWidget(parent), texts_(ChinesePlotTexts()) {
    setObjectName(QStringLiteral("signalPlot"));
    setCursor(Qt::OpenHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SignalPlotWidget::SetPlot(signalplot::SignalPlot plot, std::string title) {
    plot_ = std::move(plot);
    title_ = std::move(title);
    ShowAll();
}

signalplot::PlotView SignalPlotWidget::View() const {
    signalplot::PlotView view;
    view.width = width();
    view.height = height();
    // Rounds the double window to whole microseconds: from 1234.6 with span 500.2 gives 1235 to
    // 1735.
    view.fromUs = std::llround(fromUs_);
    view.toUs = std::llround(fromUs_ + spanUs_);
    return view;
}

void SignalPlotWidget::ShowAll() {
    const signalplot::PlotView full = signalplot::FullView(plot_, width(), height());
    fromUs_ = static_cast<double>(full.fromUs);
    spanUs_ = static_cast<double>(full.toUs - full.fromUs);
    update();
    emit viewChanged();
}

void SignalPlotWidget::Clamp() {
    const signalplot::PlotView full = signalplot::FullView(plot_, width(), height());
    const double fullSpan = static_cast<double>(full.toUs - full.fromUs);
    // The span stays between kMinimumSpanUs (or the full span, when that is shorter) and the full
    // span. The start then stays inside the full view. Example: full 0..10000 with span 20000
    // becomes span 10000 and start 0.
    spanUs_ = std::clamp(spanUs_, std::min(kMinimumSpanUs, fullSpan), fullSpan);
    fromUs_ = std::clamp(fromUs_, static_cast<double>(full.fromUs),
                         static_cast<double>(full.toUs) - spanUs_);
}

void SignalPlotWidget::ZoomAround(double x, double factor) {
    const double at = signalplot::TimeAt(View(), x);
    // Keeps the time under the pointer at the same pixel. Its share of the span is recorded, the
    // span is scaled and clamped, and the start is reset and clamped again. Example: start 0, span
    // 1000, pointer time 250 (share 0.25), factor 0.8 gives span 800 and start 50.
    const double share = (at - fromUs_) / spanUs_;
    spanUs_ *= factor;
    Clamp();
    fromUs_ = at - share * spanUs_;
    Clamp();
    update();
    emit viewChanged();
}

void SignalPlotWidget::PanBy(double dx) {
    // Pixels become microseconds through the plot area's width: the widget width minus the plot
    // margins, at least 1.
    const double plotWidth =
        std::max(1.0, width() - signalplot::kPlotLeft - signalplot::kPlotRight);
    fromUs_ -= dx * spanUs_ / plotWidth;
    Clamp();
    update();
    emit viewChanged();
}

signalplot::PlotPicture SignalPlotWidget::Picture() const {
    return signalplot::DrawSignalPlot(plot_, View(), texts_, title_);
}

void SignalPlotWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintPlotPicture(painter, Picture());
}

void SignalPlotWidget::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 angleDelta units per usual notch, positive when rolled away. Since 0.8 to a
    // positive power is below 1, rolling away zooms in.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) {
        ZoomAround(event->position().x(), std::pow(kZoomPerNotch, notches));
    }
    event->accept();
}

void SignalPlotWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragStartX_ = event->position().x();
        dragStartFromUs_ = fromUs_;
        setCursor(Qt::ClosedHandCursor);
    }
    event->accept();
}

void SignalPlotWidget::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        // Each move restarts from the start saved at press and pans by the whole distance since
        // press, so rounding and clamping do not pile up.
        fromUs_ = dragStartFromUs_;
        PanBy(event->position().x() - dragStartX_);
    }
    event->accept();
}

void SignalPlotWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
    }
    event->accept();
}

}  // namespace kv::app
