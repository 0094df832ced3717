#include "app/ImageButton.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace kv::app {
namespace {

// A program's extension, exactly as written: ".EXE" is not one.
bool NamesProgram(const QString& path) {
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot >= 0 && fileName.mid(dot) == QStringLiteral(".exe");
}

}  // namespace

ImageButton::ImageButton(workflow::ImageButtonModel& model, const PictureLookup& pictures,
                         ShellOpen shell, QWidget* parent)
    : QWidget(parent), model_(model), pictures_(pictures), shell_(std::move(shell)) {
    setObjectName(QString::fromStdString(model.Name()));
    // Mouse moves without a button pressed, for the hover handlers.
    setMouseTracking(true);
    Sync();
}

void ImageButton::Sync() {
    const workflow::Geometry& g = model_.GetGeometry();
    setGeometry(g.left, g.top, g.width, g.height);
    setEnabled(model_.Enabled());
    setVisible(model_.Visible());
    setToolTip(QString::fromStdString(model_.hint));
    update();
}

void ImageButton::paintEvent(QPaintEvent*) {
    const QPixmap face = pictures_.Pixmap(model_.Picture());
    QPainter painter(this);
    if (!face.isNull()) {
        painter.drawPixmap(0, 0, face);
    }
    if (model_.NotInRemote()) {
        PaintNotInRemoteMark(painter);
    }
}

void ImageButton::PaintNotInRemoteMark(QPainter& painter) const {
    // Amber, away from the four pictures' colours: a dashed frame round the key and a dot in
    // its top right corner, so that the learned picture under it stays readable.
    const QColor amber(255, 170, 0);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen frame(amber, 2, Qt::DashLine);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    constexpr qreal kDotRadius = 4.5;
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(amber);
    painter.drawEllipse(QPointF(width() - kDotRadius - 2, kDotRadius + 2), kDotRadius, kDotRadius);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    ++heldPresses_;
    model_.Press();
    Sync();
    OpenPath();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (heldPresses_ == 0) {
        return;  // moved back already when it was hidden or disabled
    }
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    // The click handler may have hidden or disabled the button meanwhile.
    if (heldPresses_ > 0) {
        --heldPresses_;
        model_.Release();
        Sync();
    }
}

void ImageButton::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    MoveBackHeldPresses();
}

void ImageButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        MoveBackHeldPresses();
    }
}

void ImageButton::MoveBackHeldPresses() {
    if (heldPresses_ == 0) {
        return;
    }
    while (heldPresses_ > 0) {
        --heldPresses_;
        model_.Release();
    }
    Sync();
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    emit mouseMoved();
}

void ImageButton::OpenPath() {
    const QString path = QString::fromStdString(model_.path);
    if (path.isEmpty()) {
        return;
    }
    // A program is started from its own folder. When that folder cannot be
    // entered the program is still opened from where we are.
    if (NamesProgram(path)) {
        QDir::setCurrent(QFileInfo(path).path());
    }
    shell_(path);
}

}  // namespace kv::app
