#include <string_view>

#include "device/RemoteDevice.h"
#include "format/BasicInfo.h"
#include "workflow/KeyStateEntries.h"
#include "workflow/KeyStates.h"
#include "workflow/MainWindowController.h"
#include "workflow/MainWindowTexts.h"
#include "workflow/RemoteRefusal.h"

namespace kv::workflow {

// Where the remote's maker offers newer firmware and software.
const char* texts::MakerHost() {
    return KV_MAKER_HOST;
}

namespace {

constexpr std::string_view kSupportedType = "7315";
constexpr std::string_view kOldFirmwareType = "8888";
constexpr int kSupportedMajor = 1;
constexpr int kSupportedMinor = 2;

std::string Refusal(const char* before, const char* after) {
    return std::string(before) + texts::MakerHost() + after;
}

std::string FirmwareMessageA() {
    return Refusal("遥控器固件程序版本比较低，请到", "网站下载最新的固件程序版本！");
}
std::string TypeMessage() {
    return Refusal("自学习软件不支持改遥控器，请到", "网站下载最新的该款自学习软件！");
}
std::string SoftwareMessage() {
    return Refusal("自学习软件版本比较低，请到", "下载最新的该款自学习软件！");
}
std::string FirmwareMessageB() {
    return Refusal("遥控器固件程序版本比较低，请到", "下载最新的固件程序版本！");
}
std::string FirmwareMessageC() {
    return Refusal("遥控器固件版本比较低，请到", "下载最新的固件程序版本！");
}

}  // namespace

// The refusal for a remote this program does not serve, or "" for a
// supported one. A version that is not hexadecimal cannot be compared: the
// remote speaks a format newer than this program knows, so the operator is
// sent for newer software.
std::string RemoteRefusal(std::string_view basicInfo) {
    const format::BasicInfo info = format::ParseBasicInfo(basicInfo);
    if (info.typeCode == kOldFirmwareType) {
        return FirmwareMessageA();
    }
    if (info.typeCode != kSupportedType) {
        return TypeMessage();
    }
    const auto major = ReadHex(info.majorVersion);
    if (!major || *major > kSupportedMajor) {
        return SoftwareMessage();
    }
    if (*major < kSupportedMajor) {
        return FirmwareMessageB();
    }
    const auto minor = ReadHex(info.minorVersion);
    if (!minor || *minor > kSupportedMinor) {
        return SoftwareMessage();
    }
    if (*minor < kSupportedMinor) {
        return FirmwareMessageC();
    }
    return {};
}

void MainWindowController::IdentifyRemote() {
    while (!ports_.device.link_state()) {
        if (Ask(texts::kNoRemote, DialogButtons::RetryCancel) == DialogAnswer::Cancel) {
            StartFailed();
            return;
        }
    }
    if (settings_.processPendingEvents) {
        settings_.processPendingEvents();
    }
    const std::string basicInfo = device::ReadBasicInfo(ports_.device);
    if (basicInfo.empty()) {
        StartFailed("the remote's basic information could not be read");
        return;
    }
    state_.remoteIdentity = format::ParseBasicInfo(basicInfo).identity;
    model_.firmwareVersionLabel.SetText(texts::kFirmwareVersionLabel);
    if (const std::string refusal = RemoteRefusal(basicInfo); !refusal.empty()) {
        StartFailed();
        ports_.dialogs.ShowMessage(refusal);
        return;
    }
    model_.remoteModelLabel.SetText(kRemoteModel);

    state_.keyCodeText = device::ReadKeyCodeTable(ports_.device);
    state_.keyCodeWork = state_.keyCodeText;
    state_.remoteTable = state_.keyCodeText;
    // The log shows the table as the remote sent it, without the zero filler
    // of the read buffer.
    model_.tableLog.AppendLine(state_.keyCodeText.substr(0, state_.keyCodeText.find('\0')));
    if (state_.keyCodeText.empty()) {
        StartFailed("the remote's key-code table could not be read");
        return;
    }
    // A table whose counts are not hexadecimal cannot be understood, and a
    // window built on half of it would later write nonsense to the remote.
    std::optional<KeyStateList> entries = KeyStatesFromTable(state_.keyCodeText);
    if (!entries) {
        StartFailed("the remote's key-code table is damaged (counts not hexadecimal)");
        return;
    }
    state_.keyStates = std::move(*entries);
}

}  // namespace kv::workflow
