// kvlearn_tour: the whole program on a fresh virtual remote, driven through
// mouse clicks on its windows under a real X server (run it with xvfb-run).
// It gives up a key with Esc while it is collected, learns TV/POWER from the
// virtual room remote (its tooltip saying what took it), fails to write it
// with the remote's write fault on and writes it at the next try, shows
// delete mode, starts the program again to see the key learned, saves its
// table and clones it into three new remotes; then learns TV/ VOL+ on the
// last of them, unplugs it and closes, and at the next start gets the offer
// to write the key it kept. It saves a screenshot of each step into the
// folder given as its argument.
#include <QLabel>
#include <QPushButton>
#include <QToolTip>

#include "device/Clock.h"
#include "device/VirtualRemote.h"
#include "tests/app/tour/TourSupport.h"
#include "workflow/MainWindowTexts.h"
#include "workflow/VirtualRemoteTexts.h"

namespace {

using kv::app::Program;
using namespace kv::app::tour;

QRect WindowsArea(Program& program, bool withPanel, bool withTools) {
    QRect area = program.View().frameGeometry();
    if (withPanel && program.Panel() != nullptr && program.Panel()->isVisible()) {
        area = area.united(program.Panel()->frameGeometry());
    }
    if (withTools && program.Tools() != nullptr && program.Tools()->isVisible()) {
        area = area.united(program.Tools()->frameGeometry());
    }
    return area;
}

void Screenshot(Program& program, const QDir& folder, const char* name, bool withPanel = false,
                bool withTools = false) {
    SaveScreenArea(WindowsArea(program, withPanel, withTools), folder, name);
}

using kv::app::ImageButton;

QString StatusLine(Program& program) {
    return qobject_cast<QLabel*>(program.View().ControlWidget(QStringLiteral("runstate_lab")))
        ->text();
}

// A key clicked by mistake: given up with Esc while the remote listens for it.
bool CancelWithEscape(Program& program) {
    Click(program.View().Button("IBtn3"), "TV/ AV/TV");
    WaitUntilListening(program);
    std::printf("press Esc\n");
    QTest::keyClick(&program.View(), Qt::Key_Escape);
    const bool cancelled = QTest::qWaitFor([&] {
        return StatusLine(program) == QStringLiteral("请在左面遥控器上点击待学习的按键！") &&
               !program.View().ControlWidget(QStringLiteral("captureCountdown"))->isVisible();
    });
    std::printf("  %s; TV/ AV/TV shows %s\n", qPrintable(StatusLine(program)),
                KeyFace(program, "IBtn3").c_str());
    return cancelled && KeyFace(program, "IBtn3") != "selectedPics[2]";
}

// The learned key's tooltip: what took its code, and that the remote does not hold it yet.
void ShowTooltip(Program& program, const QDir& shots) {
    ImageButton* key = program.View().Button("IBtn1");
    std::printf("  TV/POWER's tooltip: %s\n", qPrintable(key->toolTip()));
    QToolTip::showText(key->mapToGlobal(QPoint(key->width() / 2, key->height())), key->toolTip(),
                       key);
    Screenshot(program, shots, "learned-tooltip");
    QToolTip::hideText();
}

// Learning switched off with the remote's write fault on: the write fails and the key keeps
// the mark of a key the remote does not hold; switched on and off again with the fault off,
// the write goes through and the mark goes.
bool FailWriteThenWrite(Program& program, const QDir& shots) {
    ImageButton* key = program.View().Button("IBtn1");
    program.Virtual()->SetFailing(kv::device::RemoteOperation::TableWrite, true);
    Click(program.View().Button("beginstudyibtn"), "停止学习 (写入按键编码表失败 on)");
    QTest::qWait(500);
    const bool markedAfterFailure = key->Model().NotInRemote();
    std::printf("  after the failed write TV/POWER is %s\n",
                markedAfterFailure ? "marked not in the remote" : "NOT marked");
    Screenshot(program, shots, "write-failed");
    program.Virtual()->SetFailing(kv::device::RemoteOperation::TableWrite, false);
    Click(program.View().Button("beginstudyibtn"), "开始学习");
    Click(program.View().Button("beginstudyibtn"), "停止学习");
    const bool written = QTest::qWaitFor([&] { return !key->Model().NotInRemote(); }, 5000);
    std::printf("  after the second write TV/POWER is %s\n",
                written ? "in the remote" : "STILL marked");
    return markedAfterFailure && written;
}

bool Learn(Program& program, const QDir& shots) {
    Click(program.View().Button("beginstudyibtn"), "开始学习");
    Screenshot(program, shots, "learning");
    const bool cancelled = CancelWithEscape(program);
    Click(program.View().Button("IBtn1"), "TV/POWER");
    WaitUntilListening(program);
    // A second of the seven gone, as the count shows.
    QTest::qWait(1300);
    Screenshot(program, shots, "collecting", true);

    std::printf("press the room remote's POWER key (nec, address 04, command 08)\n");
    program.Panel()->SetProtocol(kv::device::IrProtocol::Nec);
    program.Panel()->SetAddress(0x04);
    WaitUntilListening(program);
    QTest::mouseClick(program.Panel()->findChild<QPushButton*>("roomKey8"), Qt::LeftButton);
    const bool learned =
        QTest::qWaitFor([&] { return KeyFace(program, "IBtn1") == "learnedPics[0]"; }, 10000);
    std::printf("  TV/POWER shows %s\n", KeyFace(program, "IBtn1").c_str());
    Screenshot(program, shots, "learned", true);
    ShowTooltip(program, shots);
    const bool written = FailWriteThenWrite(program, shots);
    return cancelled && learned && written;
}

QPushButton* Button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(name);
}

// The table tools: save this remote's table, clone it into three remotes
// straight from the factory (one of them refusing the write), show the
// journal, and leave clone mode, which closes the main window.
bool CloneTables(Program& program, const QDir& shots, const QString& scratch) {
    kv::app::TableToolsWindow& tools = *program.Tools();
    std::printf("save the table to a file\n");
    tools.SaveTableTo(QDir(scratch).filePath("hotel.json"));
    Screenshot(program, shots, "table-tools", false, true);
    Click(Button(&tools, "cloneButton"), "开始复制");
    for (int n = 1; n <= 3; ++n) {
        Click(Button(program.Panel(), "unplug"), "拔出");
        QTest::qWait(500);
        program.Virtual()->SetFailing(kv::device::RemoteOperation::TableWrite, n == 2);
        Click(Button(program.Panel(), "plugNew"), "插入新的遥控器");
        if (!QTest::qWaitFor([&] { return tools.RemotesHandled() == n; }, 5000)) {
            std::printf("  remote %d was not handled\n", n);
            return false;
        }
        std::printf("  %s\n", qPrintable(tools.findChild<QLabel*>("lastRemote")->text()));
    }
    program.Virtual()->SetFailing(kv::device::RemoteOperation::TableWrite, false);
    Screenshot(program, shots, "clone", true, true);
    Click(Button(&tools, "showJournal"), "写入记录");
    SaveScreenArea(tools.JournalWindow()->frameGeometry(), shots, "journal");
    tools.JournalWindow()->close();
    Click(Button(&tools, "cloneButton"), "停止复制");
    return QTest::qWaitFor([&] { return !program.View().isVisible(); }, 5000);
}

// The recovery of learned codes the remote never got: TV/ VOL+ is learned,
// the remote unplugged, the reconnect prompt cancelled and the program
// closed; the write fails and the codes are kept. The remote is plugged in
// again, the program started again, and it offers to write them.
bool LearnUnplugCloseAndRecover(const kv::app::ProgramSetup& setup, const QDir& shots,
                                DialogRobot& robot) {
    robot.AnswerWith(QString::fromUtf8(kv::workflow::texts::kReconnectPrompt),
                     QStringLiteral("取消"));
    robot.OnEachBox([&shots](QMessageBox& box) {
        const QString text = box.text();
        if (text.startsWith(QStringLiteral("本次自学习的按键编码未能写入遥控器"))) {
            SaveScreenArea(box.frameGeometry(), shots, "unwritten-kept");
        } else if (text.startsWith(QStringLiteral("上次未写入遥控器的按键编码"))) {
            SaveScreenArea(box.frameGeometry().united(box.parentWidget() != nullptr
                                                          ? box.parentWidget()->frameGeometry()
                                                          : box.frameGeometry()),
                           shots, "recovery-offer");
        }
    });
    {
        auto program = StartProgram(setup);
        if (program == nullptr || program->Panel() == nullptr) {
            return false;
        }
        Click(program->View().Button("beginstudyibtn"), "开始学习");
        Click(program->View().Button("IBtn5"), "TV/ VOL+");
        program->Panel()->SetProtocol(kv::device::IrProtocol::Nec);
        program->Panel()->SetAddress(0x04);
        WaitUntilListening(*program);
        std::printf("press the room remote's 音量+ key\n");
        Click(program->Panel()->findChild<QPushButton*>("roomKey2"), "音量+");
        if (!QTest::qWaitFor([&] { return KeyFace(*program, "IBtn5") == "learnedPics[4]"; },
                             10000)) {
            std::printf("  TV/ VOL+ was not learned: %s\n", KeyFace(*program, "IBtn5").c_str());
            return false;
        }
        Screenshot(*program, shots, "unwritten-learned", true);
        Click(program->Panel()->findChild<QPushButton*>("unplug"), "拔出");
        if (!QTest::qWaitFor([&] { return !program->View().isVisible(); }, 20000)) {
            std::printf("  the main window stayed open\n");
            return false;
        }
    }
    std::printf("plug the remote in again\n");
    {
        kv::device::SystemClock clock;
        const auto opened = kv::device::VirtualRemote::Open(setup.virtualRemoteFolder, clock);
        if (opened.remote == nullptr) {
            std::printf("  cannot open the remote: %s\n",
                        kv::workflow::DescribeVirtualRemoteProblem(*opened.problem).c_str());
            return false;
        }
        opened.remote->PlugIn();
    }
    std::printf("start again\n");
    const qsizetype boxesBefore = robot.Seen().size();
    auto again = StartProgram(setup);
    if (again == nullptr) {
        return false;
    }
    if (!QTest::qWaitFor([&] { return robot.Seen().size() >= boxesBefore + 2; }, 5000)) {
        std::printf("  fewer boxes than the offer and its answer\n");
    }
    const QStringList boxes = robot.Seen().mid(boxesBefore);
    const bool offered =
        !boxes.isEmpty() && boxes.front().startsWith(QStringLiteral("上次未写入遥控器的按键编码"));
    const bool written =
        QTest::qWaitFor([&] { return KeyFace(*again, "IBtn5") == "learnedPics[4]"; }, 5000);
    std::printf("recovery offered: %s; TV/ VOL+ after it: %s\n", offered ? "yes" : "no",
                KeyFace(*again, "IBtn5").c_str());
    Screenshot(*again, shots, "recovered", true);
    Click(again->View().Button("IBtn79"), "关闭软件");
    if (!QTest::qWaitFor([&] { return !again->View().isVisible(); }, 5000)) {
        std::printf("  the main window stayed open\n");
    }
    return offered && written;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const std::optional<QDir> folder = ScreenshotFolder(argc, argv, "kvlearn_tour");
    if (!folder) {
        return 2;
    }
    const QDir& shots = *folder;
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
    const bool cloned = CloneTables(*again, shots, scratch.path());
    std::printf("clone: %s\n", cloned ? "three remotes handled, main window closed" : "FAILED");
    again.reset();
    const bool recovered = LearnUnplugCloseAndRecover(setup, shots, robot);
    const bool passed = learned && kept && cloned && recovered;
    std::printf("%s\n", passed ? "TOUR PASSED" : "TOUR FAILED");
    return passed ? 0 : 1;
}
