/*
 * Records, in one ordered transcript, every message box the window raises, every write to the
 * remote, and every text change or repaint of the status line, then compares the transcript with
 * the expected sequence for one operator step. Two wrappers sit around the fixture's scripted
 * dialogs and fake remote and append to the shared transcript before forwarding each call. A model
 * listener adds the status line's changes. Each case runs an unrecorded setup, clears the
 * transcript and then runs its action, so only the action's effects are compared, and every answer
 * it queued must be used.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/CaseName.h"
#include "tests/workflow/MainWindowFixture.h"

namespace kv::workflow::testing {
namespace {

using Transcript = std::vector<std::string>;

// Message boxes go into the transcript as they come on screen; the scripted
// dialogs behind answer them.
class RecordingDialogs final : public Dialogs {
  public:
    RecordingDialogs(Dialogs& inner, Transcript& transcript)
        : inner_(inner), transcript_(transcript) {}
    // Records the box text, marked when it offers Yes/No, before forwarding, so the entry comes
    // before anything that the answer triggers.
    DialogAnswer Ask(const std::string& text, const std::string& caption,
                     DialogButtons buttons) override {
        transcript_.push_back("box " + text + (buttons == DialogButtons::YesNo ? " [Yes/No]" : ""));
        return inner_.Ask(text, caption, buttons);
    }

  private:
    Dialogs& inner_;
    Transcript& transcript_;
};

// The fake remote, with every write put into the transcript.
class RecordingRemote final : public device::RemoteDevice {
  public:
    RecordingRemote(device::RemoteDevice& inner, Transcript& transcript)
        : inner_(inner), transcript_(transcript) {}
    // Every read forwards unchanged; only WCodeDataKVHOTEL is recorded.
    bool link_state() override { return inner_.link_state(); }
    bool RBasicInfo(char* buffer) override { return inner_.RBasicInfo(buffer); }
    bool RCodeTypeDataKVhotel(char* buffer) override { return inner_.RCodeTypeDataKVhotel(buffer); }
    bool SetCodeCarrierWave() override { return inner_.SetCodeCarrierWave(); }
    bool RCollectCodeInfo(char* buffer) override { return inner_.RCollectCodeInfo(buffer); }
    bool WCodeDataKVHOTEL(const char* text) override {
        // The write is logged before it is attempted, so a failed write still shows as "write".
        transcript_.push_back("write");
        return inner_.WCodeDataKVHOTEL(text);
    }

  private:
    device::RemoteDevice& inner_;
    Transcript& transcript_;
};

// The operator learns what happens from the order of boxes and status lines
// as much as from their texts: a status line set after its box reads as the
// box's outcome, one set before it as what the box is about.
class OperatorTranscriptTest : public MainWindowTest {
  protected:
    // Builds the starting table and creates and shows the window over the recording wrappers
    // instead of the plain fakes. The listener is attached after OnShow, so changes made during
    // startup are not recorded.
    void StartRecording(const std::vector<const char*>& learned) {
        std::string table = PresetTable();
        for (const char* code : learned) {
            // Calling WithLearned once per code gives each record fill 'A'; a single call with
            // several codes would give them 'A', 'B' and so on.
            table = WithLearned(table, {code});
        }
        remote.SetKeyCodeTable(table);
        MainWindowPorts ports{recordingRemote_, recordingDialogs_, pictures, display,
                              animation,        converter,         encoder,  threads};
        window = std::make_unique<MainWindowController>(
            ports, MainWindowSettings{"/opt/kvlearn/", AnimationFile(), {}});
        window->OnCreate();
        window->OnShow();
        // Keeps only text changes and repaints of the status line; other controls and other change
        // kinds are ignored.
        Model().AddListener([this](const Control& control, ControlChange change) {
            if (&control != &Model().statusLine) {
                return;
            }
            if (change == ControlChange::Text) {
                transcript.push_back("status " + control.Text());
            } else if (change == ControlChange::Repaint) {
                transcript.push_back("repaint");
            }
        });
    }

    Transcript transcript;

  private:
    // Declared after transcript, so the references the wrappers take bind to an already
    // constructed member.
    RecordingDialogs recordingDialogs_{dialogs, transcript};
    RecordingRemote recordingRemote_{remote, transcript};
};

// Declared ahead so that the case's functions can take the parameterised fixture itself.
class OperatorTranscriptCases;

struct TranscriptCase {
    const char* name;
    std::vector<const char*> learned;  // learned keys of the remote at start
    // Brings the window to the moment of interest; not recorded.
    std::function<void(OperatorTranscriptCases&)> before;
    // What the operator does, or what ends, while the transcript runs.
    std::function<void(OperatorTranscriptCases&)> action;
    // Entries in the exact order they must occur; an entry of "status " with nothing after it
    // means the status line was cleared.
    Transcript expected;
};

class OperatorTranscriptCases : public OperatorTranscriptTest,
                                public ::testing::WithParamInterface<TranscriptCase> {
  public:
    // Public accessors let the free step functions and the lambdas reach the fixture's protected
    // members.
    MainWindowController& Window() { return *window; }
    FakeRemote& Remote() { return remote; }
    ScriptedDialogs& Dialogs() { return dialogs; }
    FakeThreads& Threads() { return threads; }
    FakeEncoder& Encoder() { return encoder; }
    ImageButtonModel& KeyOf(const char* code) { return Key(code); }
};

TEST_P(OperatorTranscriptCases, ShowsBoxesStatusLinesAndWritesInOrder) {
    const TranscriptCase& c = GetParam();
    StartRecording(c.learned);
    auto& self = static_cast<OperatorTranscriptCases&>(*this);
    if (c.before) {
        c.before(self);
    }
    // Clearing after setup keeps setup's boxes, status lines and writes out of the comparison.
    transcript.clear();
    c.action(self);
    EXPECT_EQ(transcript, c.expected);
    // Every answer queued by setup must have been asked for during the action.
    EXPECT_TRUE(dialogs.AllAnswersUsed());
}

using T = OperatorTranscriptCases;

void LearningOn(T& t) {
    t.Window().OnLearnButtonClicked();
}
// Turns learning on and clicks key 00, leaving its collection running.
void CollectingPower(T& t) {
    LearningOn(t);
    t.Window().OnKeyButtonClicked(t.KeyOf("00"));
}
// Ends the collection with a one-frame capture, so key 00 holds a learned code.
void PowerLearned(T& t) {
    CollectingPower(t);
    t.Threads().EndCollection(RawCapture());
}
void LearningOff(T& t) {
    t.Window().OnLearnButtonClicked();
}
void DeleteModeOn(T& t) {
    t.Window().OnDeleteButtonClicked();
}

const std::vector<TranscriptCase> kTranscripts = {
    {"LearningOn", {}, nullptr, LearningOn, {"status 请在左面遥控器上点击待学习的按键！"}},
    {"KeySelected",
     {},
     LearningOn,
     [](T& t) { t.Window().OnKeyButtonClicked(t.KeyOf("00")); },
     {"status 准备学习TV/POWER按键， 请发码"}},
    {"CodeReceived",
     {},
     CollectingPower,
     [](T& t) { t.Threads().EndCollection(RawCapture()); },
     {"status TV/POWER键正在学习！", "repaint", "box 已接收到遥控器编码！",
      "status TV/POWER键已接收遥控器编码！", "repaint"}},
    {"NothingCaptured",
     {},
     CollectingPower,
     [](T& t) { t.Threads().EndCollection(""); },
     {"status 请重新选择按键进行学习！", "repaint"}},
    {"CodeNotRecognised",
     {},
     [](T& t) {
         // With no encoder reply, the capture yields no record, which takes the path for an
         // unrecognised code.
         t.Encoder().reply = nullptr;
         CollectingPower(t);
     },
     [](T& t) { t.Threads().EndCollection(RawCapture()); },
     {"status TV/POWER键正在学习！", "repaint", "status 请重新选择按键进行学习！", "repaint",
      "box TV/POWER键的遥控器编码无法识别，请重新学习该按键！"}},
    {"LearningOffWithNothingLearned", {}, LearningOn, LearningOff, {"status "}},
    {"LearningConfirmedAndWritten",
     {},
     [](T& t) {
         PowerLearned(t);
         t.Dialogs().Answer(DialogAnswer::Yes);
     },
     LearningOff,
     {"status ", "box 你是否确认本次自学习的按键？ [Yes/No]",
      "status 正在完成自学习操作，请稍后片刻！", "repaint", "write", "box 自学习操作完成！",
      "status 自学习操作完成！", "repaint"}},
    {"LearningWriteFailed",
     {},
     [](T& t) {
         PowerLearned(t);
         // The write is attempted and recorded but fails; the failure status comes before its box.
         t.Remote().SetWriteResult(false);
         t.Dialogs().Answer(DialogAnswer::Yes);
     },
     LearningOff,
     {"status ", "box 你是否确认本次自学习的按键？ [Yes/No]",
      "status 正在完成自学习操作，请稍后片刻！", "repaint", "write", "status 自学习操作失败！",
      "repaint", "box 完成自学习操作失败！"}},
    {"LearningDeclined",
     {},
     [](T& t) {
         PowerLearned(t);
         // Declining ends the transcript at the question, and no write follows.
         t.Dialogs().Answer(DialogAnswer::No);
     },
     LearningOff,
     {"status ", "box 你是否确认本次自学习的按键？ [Yes/No]"}},
    {"DeleteModeOn", {"07"}, nullptr, DeleteModeOn, {"status 请在左面遥控器上选择待删除的按键！"}},
    {"OneOfTwoDeleted",
     {"00", "07"},
     [](T& t) {
         DeleteModeOn(t);
         t.Dialogs().Answer(DialogAnswer::Yes);
     },
     [](T& t) { t.Window().OnKeyButtonClicked(t.KeyOf("00")); },
     {"status ", "box 你确实要删除该自学习按键的编码？ [Yes/No]", "status 要删除的按键已选定！"}},
    {"DeleteModeOffWritesTheDeletion",
     {"00", "07"},
     [](T& t) {
         DeleteModeOn(t);
         t.Dialogs().Answer(DialogAnswer::Yes);
         // With 07 still learned, deleting 00 is only marked; the write comes when delete mode is
         // switched off by the next action.
         t.Window().OnKeyButtonClicked(t.KeyOf("00"));
     },
     DeleteModeOn,
     {"status ", "status 正在完成删除操作，请稍候片刻！", "repaint", "write", "box 删除操作完成！",
      "status 删除操作完成！", "repaint"}},
    {"LastLearnedKeyDeletedIsWrittenAtOnce",
     {"07"},
     [](T& t) {
         // With 07 the only learned key, its deletion is written straight after it is selected.
         DeleteModeOn(t);
         t.Dialogs().Answer(DialogAnswer::Yes);
     },
     [](T& t) { t.Window().OnKeyButtonClicked(t.KeyOf("07")); },
     {"status ", "box 你确实要删除该自学习按键的编码？ [Yes/No]", "status 要删除的按键已选定！",
      "write", "box 删除操作完成！", "status 删除操作完成！", "repaint"}},
    {"FailedDeleteWriteSaysNothing",
     {"07"},
     [](T& t) {
         DeleteModeOn(t);
         // A failed deletion write ends the transcript at "write", with no box or status after it.
         t.Remote().SetWriteResult(false);
         t.Dialogs().Answer(DialogAnswer::Yes);
     },
     [](T& t) { t.Window().OnKeyButtonClicked(t.KeyOf("07")); },
     {"status ", "box 你确实要删除该自学习按键的编码？ [Yes/No]", "status 要删除的按键已选定！",
      "write"}},
    {"DeleteDeclined",
     {"07"},
     [](T& t) {
         DeleteModeOn(t);
         // Declining the delete question leaves nothing after the box.
         t.Dialogs().Answer(DialogAnswer::No);
     },
     [](T& t) { t.Window().OnKeyButtonClicked(t.KeyOf("07")); },
     {"status ", "box 你确实要删除该自学习按键的编码？ [Yes/No]"}},
};

INSTANTIATE_TEST_SUITE_P(Moments, OperatorTranscriptCases, ::testing::ValuesIn(kTranscripts),
                         test::CaseName());

}  // namespace
}  // namespace kv::workflow::testing
