// kvlearn: teaches infra-red key codes to the KV R207A hotel remote.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/Program.h"
#include "kvlearn/Version.h"

static constexpr const char* kHelp =
    "Usage: kvlearn [QT-OPTION...]\n"
    "  or:  kvlearn --help | --version\n\n"
    "kvlearn teaches infra-red key codes to the KV R207A hotel learning remote,\n"
    "plugged in by USB: click a key on the picture of the remote, press the matching\n"
    "key of the room's remote, and kvlearn encodes the captured signal and writes it\n"
    "into the remote. Without the remote's USB access library libtarvio.so beside the\n"
    "program or on the library path, it runs on a built-in virtual remote.\n\n"
    "Options:\n"
    "  -h, --help  show this help and exit\n"
    "  --version   print the version and exit\n"
    "Qt's own options (-platform, -style, -geometry ...) are accepted too.\n";

// --help and --version answer before any window or device is touched, so
// they work without a display.
static bool AnswerInformationOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kvlearn %s\n", kv::kVersion);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return true;
        }
    }
    return false;
}

// The program start: the splash, the main window with the remote's
// identification, then the message loop until the main window closes.
static int RunProgram(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kvlearn"));

    QString error;
    const auto program = kv::app::Program::Create(kv::app::DefaultProgramSetup(), error);
    if (program == nullptr) {
        kv::app::Program::ShowRefusal(error);
        return 1;
    }
    return program->Run();
}

int main(int argc, char** argv) {
    if (AnswerInformationOption(argc, argv)) {
        return 0;
    }
    return RunProgram(argc, argv);
}
