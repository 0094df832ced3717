/*
 * Turns a device::VirtualRemoteProblem into one line of operator text. The line is a fixed Chinese
 * headline chosen by the fault, followed by the problem's detail in full-width parentheses when
 * the problem carries one.
 */
#include "workflow/VirtualRemoteTexts.h"

namespace kv::workflow {
namespace {

using device::VirtualRemoteFault;

std::string Headline(VirtualRemoteFault fault) {
    // With no default, each listed fault is left to its own case. The return after the switch is
    // reached only by values outside those cases.
    switch (fault) {
        case VirtualRemoteFault::FolderNotCreated:
            return "无法创建虚拟遥控器的文件夹";
        case VirtualRemoteFault::LockNotOpened:
            return "无法打开虚拟遥控器的锁文件";
        case VirtualRemoteFault::InUse:
            return "虚拟遥控器正被另一个程序使用，请先关闭那个程序。";
        case VirtualRemoteFault::FlashNotWritten:
            return "无法写入虚拟遥控器的存储文件。";
        case VirtualRemoteFault::NotListening:
            return "遥控器没有在接收信号（不在学习状态），这次按键没有被收到。";
        case VirtualRemoteFault::SignalOutOfRange:
            return "该按键的地址或命令超出了协议的范围。";
        case VirtualRemoteFault::SignalNotSynthesised:
            return "无法生成该按键的信号。";
        case VirtualRemoteFault::CaptureFileUnreadable:
            return "无法读取采集文件。";
        case VirtualRemoteFault::CaptureFileTooLarge:
            return "采集文件太大，不是遥控器的采集数据。";
        case VirtualRemoteFault::CaptureNotHex:
            return "采集文件含有非十六进制字符。";
        case VirtualRemoteFault::CaptureEmpty:
            return "采集文件中没有采集数据。";
        case VirtualRemoteFault::CaptureNotWholeWords:
            return "采集数据不是完整的四位字组。";
        case VirtualRemoteFault::CaptureTooLong:
            return "采集数据超过遥控器的采集缓冲区。";
    }
    return "虚拟遥控器出错。";  // a value from outside the enumeration
}

}  // namespace

std::string DescribeVirtualRemoteProblem(const device::VirtualRemoteProblem& problem) {
    std::string text = Headline(problem.fault);
    // An empty detail leaves the headline alone. A detail "x" is appended as "（x）" with full-width
    // brackets, matching the headlines' punctuation.
    if (!problem.detail.empty()) {
        text += "（" + problem.detail + "）";
    }
    return text;
}

}  // namespace kv::workflow
