#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "device/SignalSynthesiser.h"
#include "device/VirtualRemote.h"
#include "format/KeyCodeTable.h"
#include "format/KeyRecord.h"
#include "tests/support/CaseName.h"
#include "tests/support/ForwardingRemote.h"
#include "tests/support/RoomRemoteOperator.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDispatcher.h"
#include "tests/workflow/FlashEntries.h"
#include "tests/workflow/MainWindowFixture.h"
#include "workflow/DeviceWorkerThreads.h"
#include "workflow/KeyCodeTable.h"
#include "workflow/KeyStateEntries.h"
#include "workflow/LibraryKeyRecordEncoder.h"
#include "workflow/MainWindowController.h"
#include "workflow/MainWindowTexts.h"
#include "workflow/UnwrittenCodes.h"

namespace kv::workflow::testing {
namespace {

using device::IrProtocol;

// A clock that stands still: these scenarios are about the operator's work,
// not about time limits, so however many passes the link watcher makes, a
// collection can never run out of time before it polls.
class StillClock final : public device::Clock {
  public:
    device::TimeOfDay Now() override { return {10, 15, 0}; }
    void Pause(std::chrono::milliseconds) override {}
};

// The virtual remote as the window reaches it, counting the table writes
// (they come from the UI thread only).
class WriteCountingRemote final : public test::ForwardingRemote {
  public:
    using ForwardingRemote::ForwardingRemote;
    bool WCodeDataKVHOTEL(const char* text) override {
        ++writes;
        return ForwardingRemote::WCodeDataKVHOTEL(text);
    }
    int writes = 0;
};

// The room's own TV remote: NEC, address 0x20.
constexpr std::uint32_t kRoomTvAddress = 0x20;
constexpr std::uint32_t kRoomPower = 0x0C;
constexpr std::uint32_t kRoomVolumeUp = 0x10;

const ShownDialog kCodeReceived = Prompt("已接收到遥控器编码！");
const ShownDialog kConfirmLearning = Prompt("你是否确认本次自学习的按键？", DialogButtons::YesNo);

// The whole program on the virtual remote: the real link watcher and
// collector threads, the real encoder with the code-style library the build
// compiles, the remote's flash in a temporary folder that outlives a restart.
// Only the dialogs, pictures, screen and animation are fakes. The test's own
// thread is the UI thread: it runs the workers' window work through the
// dispatcher.
class VirtualRemoteScenarioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(ProgramFolder());
        std::error_code error;
        std::filesystem::copy_file(KV_STYLE_LIBRARY_FILE, ProgramFolder() / "QD01.csl", error);
        ASSERT_FALSE(error) << "the build's code-style library " << KV_STYLE_LIBRARY_FILE << ": "
                            << error.message();
        OpenRemote();
        factoryFlash_ = remote_->FlashText();
    }
    void TearDown() override {
        CloseWindow();
        remote_.reset();
    }

    std::filesystem::path ProgramFolder() const { return folder_.Path() / "program"; }
    std::filesystem::path UnwrittenFolder() const { return folder_.Path() / "unwritten"; }
    // The file of codes kept for the remote the window identified.
    bool UnwrittenCodesKept() const {
        return std::filesystem::exists(
            UnwrittenCodes(UnwrittenFolder()).FileFor(window->RemoteIdentity()));
    }

    void OpenRemote() {
        auto opened = device::VirtualRemote::Open(folder_.Path() / "remote", clock_);
        ASSERT_TRUE(opened.remote) << (opened.problem ? opened.problem->detail : std::string());
        remote_ = std::move(opened.remote);
        operator_ = std::make_unique<test::RoomRemoteOperator>(*remote_);
        device_ = std::make_unique<WriteCountingRemote>(*operator_);
    }

    MainWindowController& StartWindow() {
        threads_ = std::make_unique<DeviceWorkerThreads>(*device_, clock_, dispatcher_);
        MainWindowPorts ports{*device_,   dialogs,    pictures_, display_,
                              animation_, converter_, encoder_,  *threads_};
        window = std::make_unique<MainWindowController>(
            ports,
            MainWindowSettings{
                ProgramFolder().string() + "/", folder_.Path() / "888.gif", {}, UnwrittenFolder()});
        window->OnCreate();
        window->OnShow();
        EXPECT_FALSE(window->Model().Closed());
        return *window;
    }

    // Closes as the operator does and lets the workers go.
    void CloseWindow() {
        if (!window) {
            return;
        }
        window->OnCloseButtonClicked();
        window.reset();
        threads_.reset();
        dispatcher_.RunPending();
    }

    static device::RemoteIdentity OtherRemote() {
        device::RemoteIdentity other = device::DefaultRemoteIdentity();
        other.identity = "KV R207A VIRTUAL 000002";
        return other;
    }

    // Ours is unplugged; while the reconnect prompt is up another remote is
    // plugged in, and the operator answers Retry: the window closes.
    void PlugInAnotherRemoteAtTheReconnectPrompt() {
        dialogs.whileShown = [this](const std::string& text) {
            if (text == texts::kReconnectPrompt) {
                remote_->PlugInAs(OtherRemote());
            }
        };
        dialogs.Answer(DialogAnswer::Retry);
        remote_->Unplug();
        ASSERT_TRUE(Pump([this] { return Model().Closed(); }));
        dialogs.whileShown = nullptr;
    }

    // The program is killed: no close runs.
    void Kill() {
        window.reset();
        threads_.reset();
        dispatcher_.RunPending();
    }

    // The program ends, and starts again later on the same remote.
    void Restart() {
        CloseWindow();
        remote_.reset();
        OpenRemote();
        dialogs.shown.clear();
        StartWindow();
    }

    // The next start offers the codes kept for the remote; the operator
    // takes them and they are written.
    void RestartAcceptingTheKeptCodes() {
        dialogs.Answer(DialogAnswer::Yes);
        Restart();
        EXPECT_EQ(dialogs.shown,
                  (std::vector<ShownDialog>{Prompt(texts::kOfferUnwritten, DialogButtons::YesNo),
                                            Prompt(texts::kUnwrittenWritten)}));
    }

    // Runs the workers' window work until `done` holds; false when it never
    // does (a bound, since the watcher keeps sending work for ever).
    template <typename Done>
    bool Pump(Done done) {
        constexpr int kMostTasks = 100000;
        return dispatcher_.RunUntil(done, kMostTasks);
    }

    // The window's key clicked, and the room remote's key pressed at the
    // learning remote once it listens: the collection runs until its end is
    // handled.
    void Learn(const char* code, std::uint32_t command) {
        LearnPress(code, {IrProtocol::Nec, kRoomTvAddress, command});
    }
    void LearnPress(const char* code, test::RoomRemoteOperator::Press press) {
        operator_->PressWhenListening(press);
        const std::size_t before = dialogs.shown.size();
        window->OnKeyButtonClicked(Key(code));
        // Until the collection's end has been handled: it always shows a
        // message or asks for the key again.
        ASSERT_TRUE(Pump([&] {
            return dialogs.shown.size() > before ||
                   Model().statusLine.Text() == "请重新选择按键进行学习！";
        }));
        ASSERT_FALSE(dialogs.shown.empty());
        ASSERT_EQ(dialogs.shown.back(), kCodeReceived) << "learning " << code;
    }

    // Both keys learned and confirmed, then a restart: the remote holds two
    // learned codes when the window comes up.
    void StartWithTwoLearnedKeys() {
        StartWindow();
        window->OnLearnButtonClicked();
        Learn("00", kRoomPower);
        Learn("04", kRoomVolumeUp);
        dialogs.Answer(DialogAnswer::Yes);
        window->OnLearnButtonClicked();
        ASSERT_EQ(dialogs.shown.back(), Prompt("自学习操作完成！"));
        Restart();
        ASSERT_EQ(ShownKeyStates(window->Model()),
                  (KeyStateList{"00|2", "02|1", "04|2", "0A|1", "0B|1"}));
        device_->writes = 0;
    }

    // A learning run of one key, confirmed, whose write fails: the code is
    // pending, in the window and on the disk.
    void LearnAndFailToWrite(const char* code, std::uint32_t command) {
        window->OnLearnButtonClicked();
        Learn(code, command);
        remote_->SetFailing(device::RemoteOperation::TableWrite, true);
        dialogs.Answer(DialogAnswer::Yes);
        window->OnLearnButtonClicked();
        ASSERT_EQ(dialogs.shown.back(), Prompt("完成自学习操作失败！"));
        remote_->SetFailing(device::RemoteOperation::TableWrite, false);
    }

    ImageButtonModel& Key(const char* code) { return *window->Model().KeyByCode(code); }
    WindowModel& Model() { return window->Model(); }

    std::string Flash() const { return remote_->FlashText(); }
    KeyStateList FlashStates() const {
        return KeyStatesFromTable(Flash()).value_or(KeyStateList{"unreadable"});
    }
    int Writes() const { return device_->writes; }

    // The key record the window encoded for a key, from its capture log.
    std::string LearnedRecord(const std::string& code) {
        for (const std::string& line : Model().captureLog.Lines()) {
            if (line.starts_with("0001" + code + "C7")) {
                return line;
            }
        }
        return {};
    }

    // The second part of a key's entry in the flash, or none.
    std::optional<std::string> StoredSecondPart(const std::string& code) const {
        return workflow::StoredSecondPart(Flash(), code);
    }

    ScriptedDialogs dialogs{kOperatorSawDialogs};
    std::unique_ptr<MainWindowController> window;
    std::unique_ptr<device::VirtualRemote> remote_;
    std::unique_ptr<test::RoomRemoteOperator> operator_;
    std::string factoryFlash_;

  private:
    kv::test::TemporaryFolder folder_{"kv-scenario"};
    StillClock clock_;
    test::TestDispatcher dispatcher_;
    std::unique_ptr<WriteCountingRemote> device_;
    std::unique_ptr<DeviceWorkerThreads> threads_;
    FakePictures pictures_;
    FakeDisplayModes display_;
    FakeAnimation animation_;
    NoExternalConverter converter_;
    LibraryKeyRecordEncoder encoder_;
};

TEST_F(VirtualRemoteScenarioTest, LearnTwoKeysConfirmAndFindThemAfterARestart) {
    StartWindow();
    window->OnLearnButtonClicked();
    Learn("00", kRoomPower);
    Learn("04", kRoomVolumeUp);
    EXPECT_EQ(dialogs.shown, (std::vector<ShownDialog>{kCodeReceived, kCodeReceived}));
    EXPECT_EQ(ShownKeyStates(Model()), (KeyStateList{"00|2", "02|1", "04|2", "0A|1", "0B|1"}));
    // Learned, not yet written.
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(Flash(), factoryFlash_);

    const std::string power = LearnedRecord("00");
    const std::string volumeUp = LearnedRecord("04");
    ASSERT_FALSE(power.empty());
    ASSERT_FALSE(volumeUp.empty());
    EXPECT_NE(workflow::SecondPartOf(power), workflow::SecondPartOf(volumeUp));

    dialogs.Answer(DialogAnswer::Yes);
    window->OnLearnButtonClicked();
    EXPECT_EQ(dialogs.shown.back(), Prompt("自学习操作完成！"));
    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(FlashStates(), (KeyStateList{"00|2", "02|1", "04|2", "0A|1", "0B|1"}));
    EXPECT_EQ(StoredSecondPart("00"), workflow::SecondPartOf(power));
    EXPECT_EQ(StoredSecondPart("04"), workflow::SecondPartOf(volumeUp));

    Restart();
    EXPECT_EQ(ShownKeyStates(Model()), (KeyStateList{"00|2", "02|1", "04|2", "0A|1", "0B|1"}));
    for (const char* code : {"00", "04"}) {
        EXPECT_EQ(Key(code).Picture(), PictureRef::FromSet(PictureSet::Learned, std::stoi(code)))
            << code;
        EXPECT_FALSE(Key(code).FaceEnabled()) << code;
    }
    EXPECT_TRUE(Model().deleteButton.Enabled());
    EXPECT_TRUE(Model().learnedKeysPanel.Visible());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(VirtualRemoteScenarioTest, DecliningLeavesEverythingAsBefore) {
    StartWindow();
    const KeyStateList statesBefore = ShownKeyStates(Model());
    const PictureRef powerBefore = Key("00").Picture();
    const PictureRef volumeBefore = Key("04").Picture();

    window->OnLearnButtonClicked();
    Learn("00", kRoomPower);
    Learn("04", kRoomVolumeUp);
    dialogs.Answer(DialogAnswer::No);
    window->OnLearnButtonClicked();

    EXPECT_EQ(dialogs.shown.back(), kConfirmLearning);
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(Flash(), factoryFlash_);
    // The run's entries go and each key is again what the remote holds.
    EXPECT_EQ(ShownKeyStates(Model()), statesBefore);
    EXPECT_EQ(Key("00").Picture(), powerBefore);
    EXPECT_EQ(Key("04").Picture(), volumeBefore);
    EXPECT_FALSE(Model().deleteButton.Enabled());

    Restart();
    EXPECT_EQ(ShownKeyStates(Model()), statesBefore);
    // Nothing was left to offer at the close.
    EXPECT_EQ(std::count(dialogs.shown.begin(), dialogs.shown.end(), kConfirmLearning), 0);
}

TEST_F(VirtualRemoteScenarioTest, FailedWriteIsOfferedAgainWhenClosing) {
    StartWindow();
    window->OnLearnButtonClicked();
    Learn("00", kRoomPower);
    remote_->SetFailing(device::RemoteOperation::TableWrite, true);
    dialogs.Answer(DialogAnswer::Yes);
    window->OnLearnButtonClicked();
    EXPECT_EQ(dialogs.shown.back(), Prompt("完成自学习操作失败！"));
    EXPECT_EQ(Model().statusLine.Text(), "自学习操作失败！");
    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(Flash(), factoryFlash_);
    EXPECT_EQ(ShownKeyStates(Model()), (KeyStateList{"00|2", "02|1", "04|1", "0A|1", "0B|1"}));

    remote_->SetFailing(device::RemoteOperation::TableWrite, false);
    dialogs.Answer(DialogAnswer::Yes);
    window->OnCloseButtonClicked();
    EXPECT_TRUE(Model().Closed());
    EXPECT_EQ(std::count(dialogs.shown.begin(), dialogs.shown.end(), kConfirmLearning), 2);
    EXPECT_EQ(dialogs.shown.back(), Prompt("自学习操作完成！"));
    EXPECT_EQ(Writes(), 2);
    EXPECT_EQ(FlashStates(), (KeyStateList{"00|2", "02|1", "04|1", "0A|1", "0B|1"}));
}

TEST_F(VirtualRemoteScenarioTest, DeletingOneOfTwoWritesOnceWhenDeleteModeEnds) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoLearnedKeys());
    window->OnDeleteButtonClicked();
    dialogs.Answer(DialogAnswer::Yes);
    window->OnKeyButtonClicked(Key("00"));
    EXPECT_EQ(Writes(), 0);
    EXPECT_TRUE(Model().deletingPanel.Visible());
    EXPECT_EQ(ShownKeyStates(Model()), (KeyStateList{"02|1", "04|2", "0A|1", "0B|1"}));
    EXPECT_EQ(Key("00").Picture(), PictureRef::FromSet(PictureSet::Normal, 0));

    window->OnDeleteButtonClicked();
    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(dialogs.shown.back(), Prompt("删除操作完成！"));
    EXPECT_EQ(FlashStates(), (KeyStateList{"02|1", "04|2", "0A|1", "0B|1"}));
    EXPECT_TRUE(Model().deleteButton.Enabled());
    EXPECT_TRUE(Model().learnedKeysPanel.Visible());
}

TEST_F(VirtualRemoteScenarioTest, DeletingTheLastLearnedKeyWritesAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoLearnedKeys());
    window->OnDeleteButtonClicked();
    dialogs.Answer(DialogAnswer::Yes);
    window->OnKeyButtonClicked(Key("04"));
    dialogs.Answer(DialogAnswer::Yes);
    window->OnKeyButtonClicked(Key("00"));

    EXPECT_EQ(Writes(), 1);
    EXPECT_EQ(dialogs.shown.back(), Prompt("删除操作完成！"));
    EXPECT_EQ(FlashStates(), (KeyStateList{"02|1", "0A|1", "0B|1"}));
    ExpectNothingLearnedLook(*window);
    // Nothing is left for the close to offer.
    CloseWindow();
    EXPECT_EQ(std::count(dialogs.shown.begin(), dialogs.shown.end(), kConfirmLearning), 0);
    EXPECT_EQ(Writes(), 1);
}

TEST_F(VirtualRemoteScenarioTest, AnotherRemotePluggedInWhileLearningClosesWithoutWriting) {
    StartWindow();
    window->OnLearnButtonClicked();
    Learn("00", kRoomPower);
    ASSERT_NO_FATAL_FAILURE(PlugInAnotherRemoteAtTheReconnectPrompt());

    EXPECT_EQ(dialogs.shown,
              (std::vector<ShownDialog>{
                  kCodeReceived, Prompt(texts::kReconnectPrompt, DialogButtons::RetryCancel),
                  Prompt("连接的是另一个遥控器，本次自学习的按键编码未写入遥控器！"),
                  Prompt(texts::kUnwrittenKept)}));
    EXPECT_EQ(Writes(), 0);
    EXPECT_EQ(Flash(), factoryFlash_);
}

TEST_F(VirtualRemoteScenarioTest, ADeclinedRunKeepsTheConfirmedCodesAFailedWriteLeftOnTheDisk) {
    StartWindow();
    ASSERT_NO_FATAL_FAILURE(LearnAndFailToWrite("00", kRoomPower));
    window->OnLearnButtonClicked();
    Learn("04", kRoomVolumeUp);
    dialogs.Answer(DialogAnswer::No);
    window->OnLearnButtonClicked();
    ASSERT_TRUE(UnwrittenCodesKept());
    Kill();

    RestartAcceptingTheKeptCodes();
    // POWER, confirmed; not VOLUME+, declined.
    EXPECT_EQ(FlashStates(), (KeyStateList{"00|2", "02|1", "04|1", "0A|1", "0B|1"}));
}

TEST_F(VirtualRemoteScenarioTest, AWrittenDeletionLeavesNoOlderTableToOffer) {
    StartWindow();
    window->OnLearnButtonClicked();
    Learn("00", kRoomPower);
    dialogs.Answer(DialogAnswer::Yes);
    window->OnLearnButtonClicked();
    ASSERT_NO_FATAL_FAILURE(LearnAndFailToWrite("04", kRoomVolumeUp));
    // Deleting POWER writes the table, the pending VOLUME+ with it.
    window->OnDeleteButtonClicked();
    dialogs.Answer(DialogAnswer::Yes);
    window->OnKeyButtonClicked(Key("00"));
    window->OnDeleteButtonClicked();
    ASSERT_EQ(dialogs.shown.back(), Prompt("删除操作完成！"));
    const KeyStateList written = FlashStates();
    EXPECT_EQ(written, (KeyStateList{"02|1", "04|2", "0A|1", "0B|1"}));
    EXPECT_FALSE(UnwrittenCodesKept());

    Restart();
    EXPECT_TRUE(dialogs.shown.empty()) << "an older table, with POWER in it, was offered";
    EXPECT_EQ(FlashStates(), written);
}

// The technician's report: learned keys were lost on a close after an
// unplug. Every way the learned codes can fail to reach the remote keeps
// them for the next start with that remote, which offers to write them.
class UnwrittenLearnedCodes;

struct UnwrittenCase {
    const char* name;
    // After TV/POWER is learned: what keeps it from the remote, until the
    // program is gone.
    void (UnwrittenLearnedCodes::*loseTheWrite)();
};

class UnwrittenLearnedCodes : public VirtualRemoteScenarioTest,
                              public ::testing::WithParamInterface<UnwrittenCase> {
  public:
    void LearnPowerAndLoseIt() {
        StartWindow();
        window->OnLearnButtonClicked();
        Learn("00", kRoomPower);
        EXPECT_TRUE(UnwrittenCodesKept()) << "kept as soon as it is learned";
        ours_ = window->RemoteIdentity();
        (this->*GetParam().loseTheWrite)();
        EXPECT_EQ(Flash(), factoryFlash_);
        // The same remote, working, at the next start.
        remote_->SetFailing(device::RemoteOperation::TableWrite, false);
        remote_->SetIdentity(device::DefaultRemoteIdentity());
        remote_->PlugIn();
    }
    void FailingWriteAtClose() {
        remote_->SetFailing(device::RemoteOperation::TableWrite, true);
        dialogs.Answer(DialogAnswer::Yes);
        window->OnLearnButtonClicked();
        dialogs.Answer(DialogAnswer::Yes);
        CloseWindow();
    }
    void UnplugCancelAndClose() {
        dialogs.Answer(DialogAnswer::Cancel);  // the reconnect prompt
        dialogs.Answer(DialogAnswer::Ok);      // close the program
        dialogs.Answer(DialogAnswer::Yes);     // write the learned keys
        remote_->Unplug();
        ASSERT_TRUE(Pump([this] { return Model().Closed(); }));
        EXPECT_EQ(dialogs.shown.back(), Prompt(texts::kUnwrittenKept));
        CloseWindow();
    }
    void AnotherRemotePluggedIn() {
        ASSERT_NO_FATAL_FAILURE(PlugInAnotherRemoteAtTheReconnectPrompt());
        EXPECT_EQ(Writes(), 0) << "another remote never receives them";
        CloseWindow();
    }
    void Killed() { Kill(); }

    std::string ours_;  // the identity of the remote the key was learned for
};

TEST_P(UnwrittenLearnedCodes, AreOfferedAtTheNextStartAndWritten) {
    ASSERT_NO_FATAL_FAILURE(LearnPowerAndLoseIt());
    RestartAcceptingTheKeptCodes();
    EXPECT_EQ(FlashStates(), (KeyStateList{"00|2", "02|1", "04|1", "0A|1", "0B|1"}));
    EXPECT_EQ(ShownKeyStates(Model()), FlashStates());
    EXPECT_EQ(Key("00").Picture(), PictureRef::FromSet(PictureSet::Learned, 0));
    EXPECT_TRUE(window->IdleWithNothingToWrite());
    EXPECT_FALSE(UnwrittenCodesKept());
}

TEST_P(UnwrittenLearnedCodes, DeclinedAreGoneForGood) {
    ASSERT_NO_FATAL_FAILURE(LearnPowerAndLoseIt());
    dialogs.Answer(DialogAnswer::No);
    Restart();
    EXPECT_EQ(Flash(), factoryFlash_);
    EXPECT_FALSE(UnwrittenCodesKept());
    Restart();
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_P(UnwrittenLearnedCodes, AreNeverOfferedToAnotherRemote) {
    ASSERT_NO_FATAL_FAILURE(LearnPowerAndLoseIt());
    remote_->SetIdentity(OtherRemote());
    Restart();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Flash(), factoryFlash_);
    EXPECT_TRUE(std::filesystem::exists(UnwrittenCodes(UnwrittenFolder()).FileFor(ours_)))
        << "still kept for the remote they were learned for";
}

INSTANTIATE_TEST_SUITE_P(
    WaysIn, UnwrittenLearnedCodes,
    ::testing::Values(
        UnwrittenCase{"write_failed", &UnwrittenLearnedCodes::FailingWriteAtClose},
        UnwrittenCase{"unplugged_and_closed", &UnwrittenLearnedCodes::UnplugCancelAndClose},
        UnwrittenCase{"another_remote_plugged_in", &UnwrittenLearnedCodes::AnotherRemotePluggedIn},
        UnwrittenCase{"program_killed", &UnwrittenLearnedCodes::Killed}),
    test::CaseName());

// The room remote's protocol, as the style that takes it names it, with the address and command
// that its frame carries: in the log line and the tooltip of the key learned.
struct TakenByCase {
    const char* name;
    test::RoomRemoteOperator::Press press;
    const char* style;
    const char* fields;  // as the tooltip gives them
};

class LearnedKeySaysWhatTookIt : public VirtualRemoteScenarioTest,
                                 public ::testing::WithParamInterface<TakenByCase> {};

TEST_P(LearnedKeySaysWhatTookIt, InItsLogLineAndTooltip) {
    const TakenByCase& c = GetParam();
    StartWindow();
    window->OnLearnButtonClicked();
    LearnPress("00", c.press);
    const std::string fields = c.fields;
    const std::string how = std::string(c.style) + fields;
    EXPECT_EQ(Key("00").hint, "编码格式：" + how + "\n已学习，尚未写入遥控器");
    EXPECT_EQ(window->HowLearnedText("00"), how);
    const auto& lines = Model().captureLog.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().starts_with(std::string("learned TV/POWER: ") + c.style))
        << lines.back();
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, LearnedKeySaysWhatTookIt,
    ::testing::Values(
        TakenByCase{"Nec", {IrProtocol::Nec, 0x20, 0x0C}, "NEC", "，地址 0x20，命令 0x0C"},
        TakenByCase{"NecExtended",
                    {IrProtocol::NecExtended, 0x1A0B, 0x45},
                    "NEC",
                    "，地址 0x1A0B，命令 0x45"},
        TakenByCase{"Samsung32",
                    {IrProtocol::Samsung32, 0x07, 0x02},
                    "Samsung32",
                    "，地址 0x07，命令 0x02"},
        TakenByCase{
            "Sony12", {IrProtocol::Sony12, 0x01, 0x15}, "Sony SIRC12", "，地址 0x01，命令 0x15"},
        TakenByCase{
            "Sony15", {IrProtocol::Sony15, 0x97, 0x30}, "Sony SIRC15", "，地址 0x97，命令 0x30"},
        TakenByCase{"Sony20",
                    {IrProtocol::Sony20, 0x1A0B, 0x15},
                    "Sony SIRC20",
                    "，地址 0x1A0B，命令 0x15"},
        TakenByCase{"Rc5", {IrProtocol::Rc5, 0x05, 0x35}, "RC5", "，地址 0x05，命令 0x35"},
        TakenByCase{"Rc5Extended", {IrProtocol::Rc5, 0x1F, 0x7F}, "RC5", "，地址 0x1F，命令 0x7F"},
        TakenByCase{
            "Rc6", {IrProtocol::Rc6Mode0, 0x04, 0x0C}, "RC6 mode 0", "，地址 0x04，命令 0x0C"},
        TakenByCase{"Jvc", {IrProtocol::Jvc, 0x03, 0x17}, "JVC", "，地址 0x03，命令 0x17"},
        // A style whose data fields are not known: its name alone.
        TakenByCase{"Panasonic", {IrProtocol::Panasonic, 0x4004, 0x3D}, "Panasonic", ""}),
    test::CaseName());

}  // namespace
}  // namespace kv::workflow::testing
