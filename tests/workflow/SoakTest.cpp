// The whole program on the virtual remote under thousands of random operator actions: learning,
// key presses, unplugging, another remote, failing operations, answers to every question,
// deleting, closing and starting again. The real link watcher and collector threads run; time
// is a fake clock that moves only as the remote's calls and the watcher's pauses move it.
//
// After every action: the remote's flash is a table it may hold; a key the window shows as
// learned, with nothing left to write, is learned in the flash; and a code learned in this
// window reaches the flash unless the operator declined it or was told that it was not written;
// a code is received only for a key pressed while the remote listened, never for an early press.
//
// KV_SOAK_SEED and KV_SOAK_STEPS choose another run (scripts/soak.sh runs many).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "device/FactoryTable.h"
#include "device/VirtualRemote.h"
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

namespace kv::workflow::testing {
namespace {

using device::RemoteOperation;

// Time that passes only as the threads pause: a collection nobody sends a code to ends by its
// time limit after a few thousand polls, at once.
class AdvancingClock final : public device::Clock {
  public:
    device::TimeOfDay Now() override {
        constexpr long long kSecondsPerDay = 24LL * 3600;
        const long long seconds = elapsed_.load() / 1000 % kSecondsPerDay;
        return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60)};
    }
    void Pause(std::chrono::milliseconds duration) override { elapsed_ += duration.count(); }

  private:
    std::atomic<long long> elapsed_{10LL * 3600 * 1000};  // milliseconds since midnight: 10:00
};

// Answers every question at random and remembers what was asked and answered, for the checks.
class RandomDialogs final : public Dialogs {
  public:
    struct Exchange {
        std::string text;
        DialogAnswer answer;
    };

    explicit RandomDialogs(std::mt19937& random) : random_(random) {}

    DialogAnswer Ask(const std::string& text, const std::string&, DialogButtons buttons) override {
        if (whileShown) {
            whileShown(text);
        }
        const DialogAnswer answer = Choose(buttons);
        exchanges.push_back({text, answer});
        return answer;
    }

    std::function<void(const std::string& text)> whileShown;
    std::vector<Exchange> exchanges;

  private:
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    DialogAnswer Choose(DialogButtons buttons) {
        switch (buttons) {
            case DialogButtons::Ok:
                return DialogAnswer::Ok;
            case DialogButtons::YesNo:
                return Chance(0.75) ? DialogAnswer::Yes : DialogAnswer::No;
            case DialogButtons::RetryCancel:
                return Chance(0.8) ? DialogAnswer::Retry : DialogAnswer::Cancel;
            case DialogButtons::OkCancel:
                return Chance(0.5) ? DialogAnswer::Ok : DialogAnswer::Cancel;
        }
        return DialogAnswer::Cancel;
    }

    std::mt19937& random_;
};

unsigned EnvironmentNumber(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? static_cast<unsigned>(std::stoul(value)) : fallback;
}

class Soak : public ::testing::Test {
  protected:
    Soak() : seed_(EnvironmentNumber("KV_SOAK_SEED", 2026)), random_(seed_), dialogs_(random_) {}

    void SetUp() override {
        std::filesystem::create_directories(ProgramFolder());
        std::error_code error;
        std::filesystem::copy_file(KV_STYLE_LIBRARY_FILE, ProgramFolder() / "QD01.csl", error);
        ASSERT_FALSE(error) << KV_STYLE_LIBRARY_FILE << ": " << error.message();
        OpenRemote();
        dialogs_.whileShown = [this](const std::string& text) { WhileShown(text); };
    }
    void TearDown() override {
        CloseWindow();
        operator_.reset();
        remote_.reset();
    }

    std::filesystem::path ProgramFolder() const { return folder_.Path() / "program"; }

    void OpenRemote() {
        auto opened = device::VirtualRemote::Open(folder_.Path() / "remote", clock_);
        ASSERT_TRUE(opened.remote) << (opened.problem ? opened.problem->detail : std::string());
        remote_ = std::move(opened.remote);
        operator_ = std::make_unique<test::RoomRemoteOperator>(*remote_);
    }

    // Starts the program; where it cannot start (unplugged, a read failing), the operator
    // plugs the remote in, the faults go, and it starts again.
    void StartWindow() {
        for (int attempt = 0; attempt < 2; ++attempt) {
            threads_ = std::make_unique<DeviceWorkerThreads>(*operator_, clock_, dispatcher_);
            MainWindowPorts ports{*operator_, dialogs_,   pictures_, display_,
                                  animation_, converter_, encoder_,  *threads_};
            window_ = std::make_unique<MainWindowController>(
                ports,
                MainWindowSettings{ProgramFolder().string() + "/", folder_.Path() / "888.gif", {}});
            window_->OnCreate();
            window_->OnShow();
            Settle();
            if (!window_->Model().Closed()) {
                windowRemote_ = remote_->Identity();
                ++tally_.starts;
                return;
            }
            CloseWindow();
            remote_->PlugIn();
            for (int operation = 0; operation < device::kRemoteOperationCount; ++operation) {
                remote_->SetFailing(static_cast<RemoteOperation>(operation), false);
            }
        }
        FAIL() << "the program does not start on a plugged-in remote without faults";
    }

    void CloseWindow() {
        if (!window_) {
            return;
        }
        window_->OnCloseButtonClicked();
        Settle();
        window_.reset();
        threads_.reset();
        dispatcher_.RunPending();
    }

    // Runs the workers' window work until `done` holds (the watcher keeps sending work, so
    // there is always some); false when it never does.
    template <typename Done>
    bool Pump(Done done) {
        constexpr int kMostTasks = 20000;
        return dispatcher_.RunUntil(done, kMostTasks);
    }

    // Lets the watcher make a few passes, so that what it has to report is reported.
    void Settle() {
        dispatcher_.RunPending();
        if (window_ && !window_->Model().Closed()) {
            int passes = 0;
            Pump([&] { return window_->Model().Closed() || ++passes > 3; });
        }
    }

    // The operator, while a question is on the screen: plugs a remote back in when asked to,
    // mostly the same one, or another one taken from its box when that was the plan.
    void WhileShown(const std::string& text) {
        if (text != texts::kReconnectPrompt || remote_->IsPlugged()) {
            return;
        }
        if (swapRemote_) {
            remote_->PlugInAnother();
        } else if (Pick(3) != 0 || ++unansweredPrompts_ > 2) {
            remote_->PlugIn();
        }
    }

    // The questions and messages of the last action and of this one so far, for a failure's
    // message.
    std::string Dialogs() const {
        std::string told;
        for (const auto* exchanges : {&lastExchanges_, &dialogs_.exchanges}) {
            for (const RandomDialogs::Exchange& exchange : *exchanges) {
                told += "\n  " + exchange.text + " → " +
                        std::to_string(static_cast<int>(exchange.answer));
            }
        }
        return told;
    }

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

    // A key the operator can click (the mouse goes to keys that take clicks), or none.
    ImageButtonModel* AnyKey() {
        std::vector<ImageButtonModel*> keys;
        for (ImageButtonModel* key : window_->Model().KeyButtons()) {
            if (key->Enabled()) {
                keys.push_back(key);
            }
        }
        return keys.empty() ? nullptr
                            : keys[static_cast<std::size_t>(Pick(static_cast<int>(keys.size())))];
    }

    // One random action of the operator, most often a key learned or deleted.
    std::string Act() {
        enum Action { LearnButton, PressAndClick, DeleteButton, Unplug, Fault, CloseButton, Wait };
        static constexpr double kWeights[] = {3, 14, 2, 2, 1, 0.5, 1};
        WindowModel& model = window_->Model();
        switch (
            std::discrete_distribution<int>(std::begin(kWeights), std::end(kWeights))(random_)) {
            case LearnButton:
                window_->OnLearnButtonClicked();
                return "learn button";
            case PressAndClick: {
                // A key of the window clicked and, mostly, a key of the room's remote pressed
                // once the remote listens; now and then pressed too early instead, which the
                // remote never catches.
                const int press = Pick(6);
                const auto command = static_cast<std::uint32_t>(Pick(256));
                if (press == 1) {
                    (void)remote_->PressRoomKey(device::IrProtocol::Nec, 0x20, command);
                } else if (press > 1) {
                    operator_->PressWhenListening({device::IrProtocol::Nec, 0x20, command});
                }
                ImageButtonModel* key = AnyKey();
                clickedKey_ = key != nullptr ? key->code : std::string();
                if (key != nullptr) {
                    window_->OnKeyButtonClicked(*key);
                    // Until its collection (if one started) has ended.
                    EXPECT_TRUE(Pump([&] {
                        return model.Closed() || !model.learningAnimation.Visible();
                    })) << "a collection never ended";
                }
                pressedWhileListening_ = press > 1 && !operator_->Lower();
                return std::string(press == 1  ? "early press, "
                                   : press > 1 ? (pressedWhileListening_ ? "press, " : "no press, ")
                                               : "") +
                       (key != nullptr ? "click " + key->code : "no key to click");
            }
            case DeleteButton:
                window_->OnDeleteButtonClicked();
                return "delete button";
            case Unplug: {
                // Unplugged; plugged in again, or another remote in its place.
                swapRemote_ = Pick(5) == 0;
                unansweredPrompts_ = 0;
                remote_->Unplug();
                // Until the watcher has seen the loss, and then the remote back or the window
                // closed.
                EXPECT_TRUE(Pump([&] { return model.Closed() || !model.remoteBox.Visible(); }));
                EXPECT_TRUE(Pump([&] { return model.Closed() || model.remoteBox.Visible(); }))
                    << "the window neither closed nor took the remote back" << Dialogs();
                if (swapRemote_ && remote_->IsPlugged()) {
                    EXPECT_TRUE(model.Closed()) << "the window stayed open on another remote";
                }
                return swapRemote_ ? "unplug, another remote" : "unplug";
            }
            case Fault: {
                const auto operation =
                    static_cast<RemoteOperation>(Pick(device::kRemoteOperationCount));
                const bool failing = Pick(3) == 0;
                remote_->SetFailing(operation, failing);
                return "operation " + std::to_string(static_cast<int>(operation)) +
                       (failing ? " fails" : " works");
            }
            case CloseButton:
                window_->OnCloseButtonClicked();
                return "close button";
            default:
                // The operator waits, and whatever failed works again.
                for (int operation = 0; operation < device::kRemoteOperationCount; ++operation) {
                    remote_->SetFailing(static_cast<RemoteOperation>(operation), false);
                }
                Settle();
                return "wait";
        }
    }

    // What the questions and messages of the last action say about the codes learned.
    void Follow() {
        WindowModel& model = window_->Model();
        for (const RandomDialogs::Exchange& exchange : dialogs_.exchanges) {
            const std::string& text = exchange.text;
            if (text == texts::kCodeReceived) {
                ASSERT_TRUE(pressedWhileListening_)
                    << "a code was received for key " << clickedKey_
                    << " while no key was pressed as the remote listened";
                const std::string record = LastRecordFor(clickedKey_);
                ASSERT_FALSE(record.empty()) << "no record in the capture log for " << clickedKey_;
                learned_[clickedKey_] = workflow::SecondPartOf(record);
                ++tally_.learned;
            } else if (text == texts::kConfirmLearning && exchange.answer != DialogAnswer::Yes) {
                tally_.declined += learned_.size();
                learned_.clear();
            } else if (text == texts::kConfirmDelete && exchange.answer == DialogAnswer::Yes) {
                learned_.erase(clickedKey_);
                ++tally_.deleted;
            } else if (text == texts::kLearningDone || text == texts::kDeleteDone) {
                // What was written holds every code learned and not declined.
                for (const auto& [code, secondPart] : learned_) {
                    EXPECT_EQ(StoredSecondPart(code), secondPart) << "key " << code;
                }
                tally_.written += learned_.size();
                ++tally_.writes;
                learned_.clear();
            } else if (text == texts::kOtherRemoteNotWritten ||
                       (model.Closed() &&
                        (text == texts::kLearningWriteFailed || text == texts::kTableInvalid))) {
                // The codes were for another remote, or the program ends with them unwritten
                // and says so.
                learned_.clear();
            }
        }
        pressedWhileListening_ = false;
        lastExchanges_ = std::move(dialogs_.exchanges);
        dialogs_.exchanges.clear();
        if (model.Closed()) {
            EXPECT_TRUE(learned_.empty()) << "the window closed without a word about the codes "
                                             "learned for key "
                                          << learned_.begin()->first;
            learned_.clear();
        }
    }

    void CheckInvariants() {
        const std::string flash = remote_->FlashText();
        ASSERT_TRUE(device::IsStorableKeyCodeTable(flash)) << flash;
        const std::optional<KeyStateList> stored = KeyStatesFromTable(flash);
        ASSERT_TRUE(stored.has_value()) << flash;
        if (window_->Model().Closed() || !window_->IdleWithNothingToWrite() ||
            !remote_->IsPlugged() || !(remote_->Identity() == windowRemote_)) {
            return;
        }
        for (const std::string& shown : ShownKeyStates(window_->Model())) {
            if (shown.ends_with("|2")) {
                EXPECT_NE(std::find(stored->begin(), stored->end(), shown), stored->end())
                    << "shown learned, not in the flash: " << shown << Dialogs()
                    << "\n  flash:" << ::testing::PrintToString(*stored)
                    << "\n  shown:" << ::testing::PrintToString(ShownKeyStates(window_->Model()));
            }
        }
    }

    std::string LastRecordFor(const std::string& code) {
        const auto& lines = window_->Model().captureLog.Lines();
        const std::string head = "0001" + code;
        const auto last = std::find_if(lines.rbegin(), lines.rend(), [&](const std::string& line) {
            return line.starts_with(head);
        });
        return last == lines.rend() ? std::string() : *last;
    }

    std::optional<std::string> StoredSecondPart(const std::string& code) const {
        return workflow::StoredSecondPart(remote_->FlashText(), code);
    }

    const unsigned seed_;
    std::mt19937 random_;
    RandomDialogs dialogs_;
    test::TemporaryFolder folder_{"kv-soak"};
    AdvancingClock clock_;
    test::TestDispatcher dispatcher_;
    std::unique_ptr<device::VirtualRemote> remote_;
    // The program talks to the remote through the operator in front of it.
    std::unique_ptr<test::RoomRemoteOperator> operator_;
    std::unique_ptr<DeviceWorkerThreads> threads_;
    std::unique_ptr<MainWindowController> window_;
    device::RemoteIdentity windowRemote_;
    FakePictures pictures_;
    FakeDisplayModes display_;
    FakeAnimation animation_;
    NoExternalConverter converter_;
    LibraryKeyRecordEncoder encoder_;
    std::string clickedKey_;
    // The last action pressed a key of the room's remote while the remote listened.
    bool pressedWhileListening_ = false;
    std::vector<RandomDialogs::Exchange> lastExchanges_;
    int unansweredPrompts_ = 0;
    bool swapRemote_ = false;
    // The codes learned in this window and not yet written, by key.
    std::map<std::string, std::string> learned_;
    // What the run went through, printed at its end.
    struct {
        std::size_t learned = 0, written = 0, declined = 0, writes = 0, deleted = 0, starts = 0;
    } tally_;
};

TEST_F(Soak, RandomOperatorActionsKeepTheFlashAndTheLearnedCodes) {
    const unsigned steps = EnvironmentNumber("KV_SOAK_STEPS", 1500);
    ASSERT_NO_FATAL_FAILURE(StartWindow());
    std::vector<std::string> recent;
    for (unsigned step = 0; step < steps && !HasFailure(); ++step) {
        recent.push_back(Act());
        if (recent.size() > 40) {
            recent.erase(recent.begin());
        }
        Follow();
        CheckInvariants();
        if (window_->Model().Closed()) {
            CloseWindow();
            if (Pick(3) == 0) {
                // The program ends, and later starts again on the remote's saved flash.
                operator_.reset();
                remote_.reset();
                ASSERT_NO_FATAL_FAILURE(OpenRemote());
            }
            ASSERT_NO_FATAL_FAILURE(StartWindow());
            Follow();
        }
        if (HasFailure()) {
            std::string story;
            for (const std::string& action : recent) {
                story += "\n  " + action;
            }
            ADD_FAILURE() << "seed " << seed_ << ", step " << step
                          << ", the last actions:" << story;
        }
    }
    std::printf(
        "seed %u, %u actions: %zu codes learned, %zu written in %zu writes, %zu declined, "
        "%zu keys deleted; %zu starts of the program\n",
        seed_, steps, tally_.learned, tally_.written, tally_.writes, tally_.declined,
        tally_.deleted, tally_.starts);
}

}  // namespace
}  // namespace kv::workflow::testing
