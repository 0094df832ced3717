/*
 * Exercises the two Qt adapters the workflow talks through: QtDialogs::Ask shows a modal box and
 * turns the button pressed into a DialogAnswer, and QtUiDispatcher moves work onto the UI thread.
 * AnswerNextBox arms a timer that presses the named button and records the box it met in SeenBox,
 * since Ask does not return until the box closes. The dispatcher tests start a std::thread and let
 * the main thread's QEventLoop run the queued work.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <thread>

#include "app/QtDialogs.h"
#include "app/QtUiDispatcher.h"
#include "tests/app/AppTestSupport.h"

namespace kv::app::testing {
namespace {

using workflow::DialogAnswer;
using workflow::DialogButtons;

// One row of the parameterised test: the buttons asked for, the texts the box must show, the text
// the timer presses and the answer Ask must then return.
struct DialogCase {
    const char* name;
    DialogButtons buttons;
    QStringList texts;  // left to right
    const char* press;
    DialogAnswer answer;
};

class QtDialogsTest : public ::testing::TestWithParam<DialogCase> {};

// The box is modal: its own loop runs, and a timer plays the operator.
TEST_P(QtDialogsTest, ShowsChineseButtonsAndAnswersThePressedOne) {
    QtDialogs dialogs;
    SeenBox seen;
    AnswerNextBox(seen, QString::fromUtf8(GetParam().press));

    const DialogAnswer answer = dialogs.Ask("要写入吗？", "提示", GetParam().buttons);

    EXPECT_EQ(answer, GetParam().answer);
    EXPECT_EQ(seen.caption, QStringLiteral("提示"));
    EXPECT_EQ(seen.text, QStringLiteral("要写入吗？"));
    // Sorting both lists compares only which texts appear, so the test does not depend on the
    // order the box lays its buttons out in.
    seen.buttons.sort();
    QStringList expected = GetParam().texts;
    expected.sort();
    EXPECT_EQ(seen.buttons, expected);
}

// The lambda names each case after its row, so a failure reads as
// Buttons/QtDialogsTest.ShowsChineseButtonsAndAnswersThePressedOne/RetryCancelled.
INSTANTIATE_TEST_SUITE_P(
    Buttons, QtDialogsTest,
    ::testing::Values(
        DialogCase{"Ok", DialogButtons::Ok, {"确定"}, "确定", DialogAnswer::Ok},
        DialogCase{"Yes", DialogButtons::YesNo, {"是", "否"}, "是", DialogAnswer::Yes},
        DialogCase{"No", DialogButtons::YesNo, {"是", "否"}, "否", DialogAnswer::No},
        DialogCase{
            "Retry", DialogButtons::RetryCancel, {"重试", "取消"}, "重试", DialogAnswer::Retry},
        DialogCase{"RetryCancelled",
                   DialogButtons::RetryCancel,
                   {"重试", "取消"},
                   "取消",
                   DialogAnswer::Cancel},
        DialogCase{"OkOfTwo", DialogButtons::OkCancel, {"确定", "取消"}, "确定", DialogAnswer::Ok},
        DialogCase{
            "Cancel", DialogButtons::OkCancel, {"确定", "取消"}, "取消", DialogAnswer::Cancel}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(QtUiDispatcherTest, PostedWorkRunsLaterOnTheUiThread) {
    QtUiDispatcher dispatcher;
    QThread* ranOn = nullptr;
    QEventLoop loop;
    std::thread worker([&] {
        dispatcher.post([&] {
            ranOn = QThread::currentThread();
            loop.quit();
        });
    });
    // The worker is joined before any event loop runs, so post has returned without running the
    // task; it can only run once loop.exec spins, and its loop.quit ends that exec.
    worker.join();
    EXPECT_EQ(ranOn, nullptr);  // queued, not run by the worker
    loop.exec();
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST(QtUiDispatcherTest, InvokeFromAWorkerWaitsForTheUiThread) {
    QtUiDispatcher dispatcher;
    QThread* ranOn = nullptr;
    bool workerSawResult = false;
    QEventLoop loop;
    std::thread worker([&] {
        dispatcher.invoke([&] { ranOn = QThread::currentThread(); });
        // invoke returned: the task has run, on the UI thread.
        workerSawResult = ranOn != nullptr;
        // invoke blocks the worker until the main thread serves it, so the main thread must
        // already be inside loop.exec; joining before exec would leave both threads waiting.
        dispatcher.post([&] { loop.quit(); });
    });
    loop.exec();
    worker.join();
    EXPECT_TRUE(workerSawResult);
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST(QtUiDispatcherTest, InvokeOnTheUiThreadRunsAtOnce) {
    QtUiDispatcher dispatcher;
    bool ran = false;
    // No event loop runs here, so ran is true only if invoke runs the task directly on the calling
    // UI thread.
    dispatcher.invoke([&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace kv::app::testing
