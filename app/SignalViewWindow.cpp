/*
 * Shows one key's captured and replayed signals in a top-level window and saves the shown part as
 * an image. KeySignalInput gathers the input from the controller: this run's raw capture of the
 * key, converted, and the replay of its record in the learning table. Each missing part is given a
 * message instead. ShowSignal builds the plot from that input. SaveShown writes the widget's
 * current picture as SVG or as a raster.
 */
#include "app/SignalViewWindow.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QImageWriter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/QtDialogs.h"
#include "signalplot/PlotSources.h"
#include "signalplot/SvgWriter.h"

namespace kv::app {

signalplot::PlotInput KeySignalInput(const workflow::MainWindowController& window,
                                     const std::string& code) {
    signalplot::PlotInput input;
    input.style = window.HowLearnedText(code);
    const std::string* raw = window.Captures().Of(code);
    // A capture that fails to convert is told apart from one never received.
    const auto capture = raw != nullptr ? signalplot::SignalOfRawCapture(*raw) : std::nullopt;
    if (capture) {
        input.captured = capture->durationsUs;
        input.carrierHz = capture->carrierHz;
    } else {
        input.captureMissing =
            raw != nullptr ? "本次运行收到的信号无法转换" : "本次运行没有收到该按键的信号";
    }
    const auto record = signalplot::KeyRecordInTable(window.LearningTable(), code);
    // Without a learned record there is nothing to replay, so the input returns with only the
    // capture side.
    if (!record) {
        input.replayMissing = "该按键没有学习到的编码";
        return input;
    }
    signalplot::Replay replay = signalplot::ReplayOfRecord(*record);
    if (replay.durationsUs.empty()) {
        input.replayMissing = "该按键的编码无法重放";
    }
    // Assigned even when empty, together with the replay message above.
    input.replayed = std::move(replay.durationsUs);
    return input;
}

SignalViewWindow::SignalViewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), plot_(new SignalPlotWidget(this)) {
    setObjectName(QStringLiteral("signalView"));
    auto* fit = new QPushButton(QStringLiteral("适合窗口"), this);
    fit->setObjectName(QStringLiteral("signalFit"));
    auto* save = new QPushButton(QStringLiteral("保存图片…"), this);
    save->setObjectName(QStringLiteral("signalSave"));
    auto* hint = new QLabel(QStringLiteral("滚轮缩放，拖动平移；红色：重放与捕获不符"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    buttons->addWidget(fit);
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(plot_, 1);
    layout->addLayout(buttons);
    connect(fit, &QPushButton::clicked, plot_, &SignalPlotWidget::ShowAll);
    connect(save, &QPushButton::clicked, this, &SignalViewWindow::SaveClicked);
    resize(1200, 380);
}

void SignalViewWindow::ShowSignal(const QString& keyName, const signalplot::PlotInput& input) {
    keyName_ = keyName;
    setWindowTitle(QStringLiteral("信号波形 - %1").arg(keyName));
    plot_->SetPlot(signalplot::BuildSignalPlot(input), keyName.toStdString());
}

bool SignalViewWindow::SaveShown(const QString& file) const {
    const signalplot::PlotPicture picture = plot_->Picture();
    // The .svg suffix is matched case-insensitively. Success needs the file to open and every byte
    // to be written.
    if (file.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QFile out(file);
        const std::string svg = signalplot::WriteSvg(picture);
        return out.open(QIODevice::WriteOnly) &&
               out.write(svg.data(), static_cast<qint64>(svg.size())) ==
                   static_cast<qint64>(svg.size());
    }
    // Any other name gets a raster the picture's size, painted by the same routine as the screen.
    QImage image(static_cast<int>(picture.width), static_cast<int>(picture.height),
                 QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintPlotPicture(painter, picture);
    painter.end();
    QImageWriter writer(file);
    if (writer.format().isEmpty()) {
        writer.setFormat("png");
    }
    return writer.write(image);
}

void SignalViewWindow::SaveClicked() {
    // The default name is the key name with .png added. Slashes become dashes, so a key name with
    // slashes doesn't turn into folders.
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("保存图片"), QStringLiteral("%1.png").arg(keyName_).replace('/', '-'),
        QStringLiteral("PNG 图片 (*.png);;SVG 图片 (*.svg)"));
    // A cancelled dialog returns an empty name, and nothing happens. A failed save shows a box
    // that blocks only this window.
    if (!file.isEmpty() && !SaveShown(file)) {
        QtDialogs dialogs;
        dialogs.SetParentWindow(this);
        dialogs.Ask("图片未能保存！", workflow::kAppTitle, workflow::DialogButtons::Ok);
    }
}

}  // namespace kv::app
