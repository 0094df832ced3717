// kvlearn_tour: the whole program on a fresh virtual remote, driven through
// mouse clicks on its windows under a real X server (run it with xvfb-run).
// It learns TV/POWER from the virtual room remote, confirms the write, shows
// delete mode, starts the program again to see the key learned, and saves a
// screenshot of each step into the folder given as its argument.
#include <QPushButton>

#include "tests/app/tour/TourSupport.h"

namespace {

using kv::app::Program;
using namespace kv::app::tour;

QRect WindowsArea(Program& program, bool withPanel) {
    QRect area = program.View().frameGeometry();
    if (withPanel && program.Panel() != nullptr && program.Panel()->isVisible()) {
        area = area.united(program.Panel()->frameGeometry());
    }
    return area;
}

void Screenshot(Program& program, const QDir& folder, const char* name, bool withPanel = false) {
    SaveScreenArea(WindowsArea(program, withPanel), folder, name);
}

bool Learn(Program& program, const QDir& shots) {
    Click(program.View().Button("beginstudyibtn"), "开始学习");
    Screenshot(program, shots, "learning");
    Click(program.View().Button("IBtn1"), "TV/POWER");
    Screenshot(program, shots, "collecting", true);

    std::printf("press the room remote's POWER key (nec, address 04, command 08)\n");
    program.Panel()->SetProtocol(kv::device::IrProtocol::Nec);
    program.Panel()->SetAddress(0x04);
    QTest::mouseClick(program.Panel()->findChild<QPushButton*>("roomKey8"), Qt::LeftButton);
    const bool learned =
        QTest::qWaitFor([&] { return KeyFace(program, "IBtn1") == "learnedPics[0]"; }, 10000);
    std::printf("  TV/POWER shows %s\n", KeyFace(program, "IBtn1").c_str());
    Screenshot(program, shots, "learned", true);
    Click(program.View().Button("beginstudyibtn"), "停止学习");
    QTest::qWait(500);
    return learned;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvlearn_tour SCREENSHOT_FOLDER\n");
        return 2;
    }
    const QDir shots(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir scratch;
    const kv::app::ProgramSetup setup = ScratchSetup(scratch);
    DialogRobot robot;

    bool learned = false;
    {
        auto program = StartProgram(setup);
        if (program == nullptr || program->Panel() == nullptr) {
            return 1;
        }
        Screenshot(*program, shots, "idle", true);
        learned = Learn(*program, shots);
        Click(program->View().Button("delstudykey"), "删除按键");
        Screenshot(*program, shots, "delete");
        Click(program->View().Button("delstudykey"), "停止删除");
        Click(program->View().Button("IBtn79"), "关闭软件");
        if (!QTest::qWaitFor([&] { return !program->View().isVisible(); }, 5000)) {
            std::printf("  the main window stayed open\n");
        }
    }
    std::printf("start again\n");
    auto again = StartProgram(setup);
    if (again == nullptr) {
        return 1;
    }
    const bool kept = KeyFace(*again, "IBtn1") == "learnedPics[0]";
    std::printf("TV/POWER after the restart: %s\n", KeyFace(*again, "IBtn1").c_str());
    Screenshot(*again, shots, "restart");
    Click(again->View().Button("IBtn79"), "关闭软件");
    if (!QTest::qWaitFor([&] { return !again->View().isVisible(); }, 5000)) {
        std::printf("  the main window stayed open\n");
    }
    std::printf("%s\n", learned && kept ? "TOUR PASSED" : "TOUR FAILED");
    return learned && kept ? 0 : 1;
}
