/*
 * Drives the main window's learning mode through the fixture's remote, dialog, thread, encoder and
 * converter objects, and checks what the operator sees and what reaches the remote. A run turns
 * the learn button on, then a key click starts one collector thread. EndCollection hands back a
 * capture that is turned into text and either encoded or sent to the converter, and the key then
 * shows state 2 with an unwritten mark. Turning learning off asks for confirmation and writes one
 * merged table. LearningSteps wraps these operator actions so the table-driven cases for marks,
 * the countdown, cancelling and tooltips read as lists of steps.
 */
#include <gtest/gtest.h>

#include <functional>

#include "format/CaptureText.h"
#include "tests/support/CaseName.h"
#include "tests/workflow/MainWindowFixture.h"
#include "workflow/KeyStateEntries.h"

namespace kv::workflow::testing {
namespace {

class LearningTest : public MainWindowTest {
  protected:
    void SetUp() override {
        // Every test starts from the preset table with key 07 learned, which shows as 04|1 and
        // 07|2. Clearing the dialogs after Start leaves only each test's own prompts to compare.
        remote.SetKeyCodeTable(WithLearned(PresetTable(), {"07"}));
        Start();
        dialogs.shown.clear();
    }
    // The learn button toggles, so calling this again switches learning off.
    void LearningOn() { window->OnLearnButtonClicked(); }
};

// With learning off, a key click only prompts: no picture change, no animation and no collector
// thread.
TEST_F(LearningTest, KeyClickWhileIdleOnlyAsksToStartLearning) {
    const PictureRef before = Key("00").Picture();
    window->OnKeyButtonClicked(Key("00"));
    EXPECT_EQ(dialogs.shown, std::vector<ShownDialog>{Prompt("请先点击开始学习按钮！")});
    EXPECT_EQ(Key("00").Picture(), before);
    EXPECT_FALSE(Model().learningAnimation.Visible());
    EXPECT_EQ(threads.collectorStarts, 0);
}

// Key 01 takes no part in learning: with learning on, its click shows nothing and starts no
// collector.
TEST_F(LearningTest, DisabledKeysIgnoreClicks) {
    LearningOn();
    window->OnKeyButtonClicked(Key("01"));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(Model().learningAnimation.Visible());
    EXPECT_EQ(threads.collectorStarts, 0);
}

TEST_F(LearningTest, LearningOnShowsTheLearningLook) {
    LearningOn();
    EXPECT_FALSE(Model().learnButton.FaceEnabled());
    EXPECT_EQ(Model().learnButton.Picture(), PictureRef::Design("beginstudyibtn.stop"));
    EXPECT_EQ(Model().hintPicture.Picture(), PictureRef::Named("jpgjingtai"));
    EXPECT_EQ(Model().statusLine.Text(), "请在左面遥控器上点击待学习的按键！");
    EXPECT_TRUE(Model().learningPanel.Visible());
    EXPECT_FALSE(Model().learnedKeysPanel.Visible());
    EXPECT_FALSE(Model().deletingPanel.Visible());
    EXPECT_FALSE(Model().noLearnedKeyPanel.Visible());
}

// A state 1 key goes straight to collection: selected picture, its name in the status line, the
// animation playing, and one collector started with the flag at kCollectMayRun.
TEST_F(LearningTest, ClickingAKeyStartsCollectingIt) {
    LearningOn();
    window->OnKeyButtonClicked(Key("04"));
    EXPECT_TRUE(dialogs.shown.empty());  // a preset key is learned without asking
    EXPECT_EQ(Key("04").Picture(), Pic(PictureSet::Selected, 4));
    EXPECT_EQ(Model().statusLine.Text(), "准备学习TV/ VOL+按键， 请发码");
    EXPECT_FALSE(Model().hintPicture.Visible());
    EXPECT_TRUE(Model().learningAnimation.Visible());
    EXPECT_EQ(animation.calls.back(), "play");
    EXPECT_TRUE(animation.playing);
    EXPECT_EQ(threads.collectorStarts, 1);
    EXPECT_EQ(threads.control->load(), kCollectMayRun);
}

// Only one key is collected at a time. The second click prompts with the first key's name, leaves
// the second key's picture unchanged and starts no second collector.
TEST_F(LearningTest, SecondKeyWhileCollectingNamesTheFirstTwice) {
    LearningOn();
    const PictureRef second = Key("00").Picture();
    window->OnKeyButtonClicked(Key("04"));
    window->OnKeyButtonClicked(Key("00"));
    EXPECT_EQ(dialogs.shown, std::vector<ShownDialog>{Prompt(
                                 "TV/ VOL+按键正在学习，要停止TV/ VOL+按键,请点击停止学习按钮")});
    EXPECT_EQ(Key("00").Picture(), second);
    EXPECT_EQ(Model().statusLine.Text(), "准备学习TV/ VOL+按键， 请发码");
    EXPECT_EQ(threads.collectorStarts, 1);
}

// A state 2 key asks Yes or No. No leaves it learned with no collector; Yes re-enables its face,
// shows it selected and starts the collector.
TEST_F(LearningTest, LearnedKeyAsksBeforeLearningAgain) {
    LearningOn();
    dialogs.Answer(DialogAnswer::No);
    window->OnKeyButtonClicked(Key("07"));
    EXPECT_EQ(dialogs.shown, std::vector<ShownDialog>{Prompt(
                                 "TV/  VOL-键编码已学习过，要重新学习吗?", DialogButtons::YesNo)});
    EXPECT_EQ(Key("07").Picture(), Pic(PictureSet::Learned, 7));
    EXPECT_EQ(threads.collectorStarts, 0);

    dialogs.Answer(DialogAnswer::Yes);
    window->OnKeyButtonClicked(Key("07"));
    EXPECT_TRUE(Key("07").FaceEnabled());
    EXPECT_EQ(Key("07").Picture(), Pic(PictureSet::Selected, 7));
    EXPECT_EQ(threads.collectorStarts, 1);
}

// The first five characters of the capture text, 12512 here, stay out of the body the encoder
// gets. Key 00 is passed as code 0, and the key becomes 00|2 while the remote gets no write.
TEST_F(LearningTest, CaptureIsEncodedMergedAndMarked) {
    LearningOn();
    window->OnKeyButtonClicked(Key("00"));
    threads.EndCollection(RawCapture());

    // ASSERT stops the test if the capture text differs, since the body check below rests on it.
    ASSERT_EQ(format::CaptureToHex(RawCapture()), "12512001B013A0070FEFE0014EDED");
    EXPECT_EQ(encoder.bodies, std::vector<std::string>{"001B013A0070FEFE0014EDED"});
    EXPECT_EQ(encoder.keyCodes, std::vector<int>{0});
    EXPECT_EQ(encoder.lastAppDir, "/opt/kvlearn/");
    EXPECT_EQ(ShownStates(), (KeyStateList{"00|2", "04|1", "07|2"}));
    EXPECT_EQ(dialogs.shown, std::vector<ShownDialog>{Prompt("已接收到遥控器编码！")});
    EXPECT_EQ(Model().statusLine.Text(), "TV/POWER键已接收遥控器编码！");
    EXPECT_EQ(Key("00").Picture(), Pic(PictureSet::Learned, 0));
    EXPECT_FALSE(Model().learningAnimation.Visible());
    EXPECT_TRUE(Model().hintPicture.Visible());
    EXPECT_EQ(Model().hintPicture.Picture(), PictureRef::Named("gifquillon"));
    EXPECT_EQ(Model().captureLog.Lines(),
              (std::vector<std::string>{RawCapture(), KeyRecord("00"), "code style: scripted",
                                        "learned TV/POWER: scripted"}));
    EXPECT_EQ(Key("00").hint, "编码格式：scripted\n已学习，尚未写入遥控器");
    // Nothing reaches the remote before learning is switched off.
    EXPECT_TRUE(remote.Writes().empty());

    // The key is done: the next one can be clicked, and switching learning
    // off sends the table with the new record merged in.
    window->OnKeyButtonClicked(Key("04"));
    // The finished key frees the slot, so key 04 starts the second collector at once.
    EXPECT_EQ(threads.collectorStarts, 2);
    dialogs.Answer(DialogAnswer::Yes);
    // Answering Yes writes once: the remote's table merged with key 00's record.
    window->OnLearnButtonClicked();
    ASSERT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(remote.Writes()[0], MergeKeyRecord(*remote.KeyCodeTable(), KeyRecord("00")));
}

TEST_F(LearningTest, RelearningReplacesTheKeysCodeWhenConfirmed) {
    // The encoder returns a different record for 07, so the write equals the table merged with
    // that record.
    encoder.reply = [](int) { return KeyRecord("07", 4, 5, 'C'); };
    LearningOn();
    dialogs.Answer(DialogAnswer::Yes);
    LearnKey("07");
    EXPECT_EQ(ShownStates(), (KeyStateList{"04|1", "07|2"}));
    dialogs.Answer(DialogAnswer::Yes);
    window->OnLearnButtonClicked();
    ASSERT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(remote.Writes()[0],
              MergeKeyRecord(*remote.KeyCodeTable(), KeyRecord("07", 4, 5, 'C')));
}

// An empty capture means nothing came in. The key gets its preset picture back, the encoder is
// never called and nothing is left for closing to offer.
TEST_F(LearningTest, NoCaptureAsksToPickTheKeyAgain) {
    LearningOn();
    LearnKey("04", "");
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Model().statusLine.Text(), "请重新选择按键进行学习！");
    EXPECT_EQ(Model().hintPicture.Picture(), PictureRef::Named("jpgjingtai"));
    EXPECT_TRUE(Model().hintPicture.Visible());
    EXPECT_FALSE(Model().learningAnimation.Visible());
    EXPECT_EQ(Key("04").Picture(), Pic(PictureSet::Preset, 4));
    EXPECT_TRUE(encoder.bodies.empty());
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
}

TEST_F(LearningTest, UnrecognisedCodeIsNotMergedAndTheKeyLeavesTheQueue) {
    // With no encoder reply the code is unrecognised, so 07 keeps its former 07|2 entry and
    // learned look and nothing is left unwritten.
    encoder.reply = nullptr;
    LearningOn();
    dialogs.Answer(DialogAnswer::Yes);
    LearnKey("07");
    EXPECT_EQ(dialogs.shown.back(), Prompt("TV/  VOL-键的遥控器编码无法识别，请重新学习该按键！"));
    EXPECT_EQ(ShownStates(), (KeyStateList{"04|1", "07|2"}));
    // The key shows its state again, with its face swapped as before.
    EXPECT_EQ(Key("07").Picture(), Pic(PictureSet::Learned, 7));
    EXPECT_FALSE(Key("07").FaceEnabled());
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
}

TEST_F(LearningTest, BrokenCaptureIsNotRecognisedWithoutAskingAnyone) {
    // Even with the converter installed, a capture of kCaptureSize 'Z' characters reaches neither
    // the encoder nor the converter before the unrecognised prompt.
    converter.installed = true;
    LearningOn();
    LearnKey("00", std::string(device::kCaptureSize, 'Z'));
    EXPECT_EQ(dialogs.shown.back(), Prompt("TV/POWER键的遥控器编码无法识别，请重新学习该按键！"));
    EXPECT_TRUE(encoder.bodies.empty());
    EXPECT_TRUE(converter.requests.empty());
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
}

// When no encoder style fits, the converter gets one request: a header ending in the key's code, a
// button line, and the capture text. The log holds the request and the reply twice each, and the
// reply for 04 sets it to 04|2.
TEST_F(LearningTest, ConverterIsAskedWhenNoStyleFits) {
    encoder.reply = nullptr;
    converter.installed = true;
    converter.reply = KeyRecord("04");
    LearningOn();
    LearnKey("04");
    const std::string captureText = format::CaptureToHex(RawCapture()).value();
    const std::string request = "#99|0104\r\n0:按钮0:{X=310,Y=120}|" + captureText + "\r\n";
    EXPECT_EQ(converter.requests, std::vector<std::string>{request});
    EXPECT_EQ(Model().captureLog.Lines(),
              (std::vector<std::string>{RawCapture(), "no style fits", captureText, request,
                                        request, KeyRecord("04"), KeyRecord("04"),
                                        "learned TV/ VOL+: external converter"}));
    EXPECT_EQ(ShownStates(), (KeyStateList{"04|2", "07|2"}));
}

TEST_F(LearningTest, ConverterRequestDropsAGlitchBeforeTheFirstFrame) {
    encoder.reply = nullptr;
    converter.installed = true;
    LearningOn();
    // A 2-frame capture whose first frame is a lone 27 µs mark.
    std::string raw = "81007FFF0100" + RawCapture().substr(0, 100);
    raw.resize(device::kCaptureSize, '\0');
    LearnKey("00", raw);
    ASSERT_EQ(converter.requests.size(), 1u);
    const std::string captureText = format::CaptureToHex(raw).value();
    // The 12-character prefix becomes the frame that the request leaves out. The request turns the
    // text's first character, 2 here, into 1, keeps characters 1 to 4, skips characters 5 to 20
    // and keeps the rest.
    ASSERT_EQ(captureText.substr(0, 21), "22512001BFEFE000BEDED");
    EXPECT_EQ(converter.requests[0], "#99|0100\r\n0:按钮0:{X=310,Y=120}|1" +
                                         captureText.substr(1, 4) + captureText.substr(21) +
                                         "\r\n");
}

// A record for key 02 while 04 is being collected is refused, so 04 stays unrecognised.
TEST_F(LearningTest, ConverterReplyForAnotherKeyIsNotTaken) {
    encoder.reply = nullptr;
    converter.installed = true;
    converter.reply = KeyRecord("02");
    LearningOn();
    LearnKey("04");
    EXPECT_EQ(dialogs.shown.back(), Prompt("TV/ VOL+键的遥控器编码无法识别，请重新学习该按键！"));
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
}

// Stopping during collection sets kCollectMustStop and gives 04 its preset picture and the idle
// look without a question. The capture that ends afterwards is dropped without encoding.
TEST_F(LearningTest, StoppingWhileCollectingGivesTheKeyBackAndDropsALateCapture) {
    LearningOn();
    window->OnKeyButtonClicked(Key("04"));
    window->OnLearnButtonClicked();
    EXPECT_EQ(threads.control->load(), kCollectMustStop);
    EXPECT_EQ(Key("04").Picture(), Pic(PictureSet::Preset, 4));
    EXPECT_FALSE(Model().learningAnimation.Visible());
    EXPECT_TRUE(Model().learnButton.FaceEnabled());
    EXPECT_EQ(Model().learnButton.Picture(), PictureRef::Design("beginstudyibtn"));
    EXPECT_EQ(Model().statusLine.Text(), "");
    EXPECT_TRUE(dialogs.shown.empty());  // nothing learned: no question

    threads.EndCollection(RawCapture());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(encoder.bodies.empty());
    EXPECT_EQ(Key("04").Picture(), Pic(PictureSet::Preset, 4));
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
}

// The stopped collector still runs when learning comes back on, so key 00 waits. The end brings
// the old key's capture, which is dropped, and 00 must be clicked again to start the second
// collector.
TEST_F(LearningTest, KeyQueuedBeforeTheStoppedCollectionEndedMustBeClickedAgain) {
    LearningOn();
    window->OnKeyButtonClicked(Key("04"));
    window->OnLearnButtonClicked();
    LearningOn();
    window->OnKeyButtonClicked(Key("00"));
    EXPECT_EQ(threads.collectorStarts, 1);  // the old one still runs
    // Its capture was the old key's: dropped, and the new key asked again.
    threads.EndCollection(RawCapture());
    EXPECT_EQ(Model().statusLine.Text(), "请重新选择按键进行学习！");
    EXPECT_EQ(ShownStates(), (KeyStateList{"04|1", "07|2"}));

    LearnKey("00");
    EXPECT_EQ(threads.collectorStarts, 2);
    // The new entry sorts first, ahead of 04 and 07.
    EXPECT_EQ(ShownStates()[0], "00|2");
}

// Both records go into a single write, the table merged with 00 and then with 02. Reading the
// written table back gives the same states the keys show.
TEST_F(LearningTest, StopAfterTwoKeysConfirmedWritesOneTableWithBoth) {
    LearningOn();
    LearnKey("00");
    LearnKey("02");
    dialogs.Answer(DialogAnswer::Yes);
    window->OnLearnButtonClicked();
    ASSERT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(remote.Writes()[0],
              MergeKeyRecord(MergeKeyRecord(*remote.KeyCodeTable(), KeyRecord("00")).value(),
                             KeyRecord("02")));
    EXPECT_EQ(KeyStatesFromTable(remote.Writes()[0]),
              (std::vector<std::string>{"00|2", "02|2", "04|1", "07|2"}));
    EXPECT_EQ(ShownStates(), (KeyStateList{"00|2", "02|2", "04|1", "07|2"}));
    EXPECT_EQ(dialogs.shown, (std::vector<ShownDialog>{
                                 Prompt("已接收到遥控器编码！"), Prompt("已接收到遥控器编码！"),
                                 Prompt("你是否确认本次自学习的按键？", DialogButtons::YesNo),
                                 Prompt("自学习操作完成！")}));
    EXPECT_EQ(Model().statusLine.Text(), "自学习操作完成！");
    EXPECT_TRUE(Model().learnedKeysPanel.Visible());
    EXPECT_FALSE(Model().learningPanel.Visible());
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
}

// Declining throws the whole run away without a write. Key 00, absent from the starting table,
// returns to its normal picture, while 07 keeps its remote entry so delete stays available.
TEST_F(LearningTest, DeclineThrowsTheRunAwayAndRestoresPictures) {
    LearningOn();
    LearnKey("00");
    dialogs.Answer(DialogAnswer::Yes);
    LearnKey("07");
    dialogs.Answer(DialogAnswer::No);
    window->OnLearnButtonClicked();
    EXPECT_TRUE(remote.Writes().empty());
    // The new key has no entry and its normal face; the re-learned key is
    // still learned in the remote, so it keeps its entry, its learned picture
    // and can be deleted.
    EXPECT_EQ(ShownStates(), (KeyStateList{"04|1", "07|2"}));
    EXPECT_EQ(Key("00").Picture(), Pic(PictureSet::Normal, 0));
    EXPECT_EQ(Key("07").Picture(), Pic(PictureSet::Learned, 7));
    EXPECT_TRUE(Model().deleteButton.Enabled());
    EXPECT_EQ(Model().deleteButton.Picture(), PictureRef::Named("delete"));
    EXPECT_TRUE(Model().learnedKeysPanel.Visible());
    EXPECT_FALSE(Model().noLearnedKeyPanel.Visible());

    // The next run starts from the table the remote holds.
    LearningOn();
    LearnKey("02");
    dialogs.Answer(DialogAnswer::Yes);
    window->OnLearnButtonClicked();
    ASSERT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(remote.Writes()[0], MergeKeyRecord(*remote.KeyCodeTable(), KeyRecord("02")));
}

// On decline, the relearned preset key 04 returns to 04|1 and its preset picture.
TEST_F(LearningTest, DeclineGivesARelearnedPresetKeyItsPresetStateBack) {
    LearningOn();
    LearnKey("04");
    dialogs.Answer(DialogAnswer::No);
    window->OnLearnButtonClicked();
    EXPECT_EQ(ShownStates(), (KeyStateList{"04|1", "07|2"}));
    EXPECT_EQ(Key("04").Picture(), Pic(PictureSet::Preset, 4));
}

// A failed write is tried once, keeps 00 at 00|2 and leaves its code for closing to offer.
TEST_F(LearningTest, FailedWriteKeepsTheCodesPending) {
    remote.SetWriteResult(false);
    LearningOn();
    LearnKey("00");
    dialogs.Answer(DialogAnswer::Yes);
    window->OnLearnButtonClicked();
    EXPECT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(dialogs.shown.back(), Prompt("完成自学习操作失败！"));
    EXPECT_EQ(Model().statusLine.Text(), "自学习操作失败！");
    EXPECT_EQ(ShownStates()[0], "00|2");
    EXPECT_TRUE(CloseOffersUnwrittenCodes());
}

// Learning and deleting exclude each other: each button prompts while the other mode is on and
// leaves the panels as they were.
TEST_F(LearningTest, ButtonsRefuseWhileTheOtherModeIsOn) {
    LearningOn();
    window->OnDeleteButtonClicked();
    EXPECT_EQ(dialogs.shown.back(), Prompt("现在正在学习状态，要删除请先停止学习！"));
    EXPECT_FALSE(Model().deletingPanel.Visible());
    EXPECT_TRUE(Model().learningPanel.Visible());
    window->OnLearnButtonClicked();

    window->OnDeleteButtonClicked();
    window->OnLearnButtonClicked();
    EXPECT_EQ(dialogs.shown.back(), Prompt("现在在删除状态，要学习请先停止删除！"));
    EXPECT_TRUE(Model().learnButton.FaceEnabled());
    EXPECT_FALSE(Model().learningPanel.Visible());
    EXPECT_TRUE(Model().deletingPanel.Visible());
}

// The refused delete click leaves the running collection untouched: 04 stays selected and the flag
// stays kCollectMayRun.
TEST_F(LearningTest, DeleteClickWhileCollectingKeepsCollecting) {
    LearningOn();
    window->OnKeyButtonClicked(Key("04"));
    window->OnDeleteButtonClicked();
    EXPECT_EQ(dialogs.shown.back(), Prompt("现在正在学习状态，要删除请先停止学习！"));
    EXPECT_EQ(Key("04").Picture(), Pic(PictureSet::Selected, 4));
    EXPECT_TRUE(threads.CollectionRuns());
    EXPECT_EQ(threads.control->load(), kCollectMayRun);
    EXPECT_TRUE(Model().learningPanel.Visible());
    EXPECT_FALSE(Model().deletingPanel.Visible());
}

// What the operator does, as the steps of table cases.
class LearningSteps : public LearningTest {
  public:
    // Toggles learning, so a second call switches learning off with whatever answer is queued.
    void LearnOn() { window->OnLearnButtonClicked(); }
    void Learn(const char* code, const std::string& capture = RawCapture()) {
        LearnKey(code, capture);
    }
    void Click(const char* code) { window->OnKeyButtonClicked(Key(code)); }
    // Passes the seconds left as the collector would report them; the countdown cases read them
    // back.
    void Tick(int secondsLeft) { threads.Tick(secondsLeft); }
    void EndCollection(const std::string& capture) { threads.EndCollection(capture); }
    void Cancel() { window->OnCancelCollectionClicked(); }
    // The learned key TV/  VOL- clicked, and the operator wants it learned again.
    void Relearn07WithoutCapture() {
        dialogs.Answer(DialogAnswer::Yes);
        Click("07");
        dialogs.shown.clear();
    }
    // No style of the library takes the capture; the program's converter infers one.
    void ConverterInfers() {
        encoder.reply = nullptr;
        converter.installed = true;
        converter.reply = KeyRecord("00");
        converter.takenBy = "inferred";
    }
    // Learning on, the key learned, the confirmed write failing.
    void LearnedButNotWritten(const char* code) { LearnAndFailToWrite(code); }
    // A learned key clicked again: the operator wants to learn it again.
    void Relearn(const char* code) {
        dialogs.Answer(DialogAnswer::Yes);
        LearnKey(code);
    }
    // The room remote's key now sends another code than the one learned before.
    void RecordsFilledWith(char fill) {
        // Turns the key code into two upper-case hex digits, so 7 gives 07 and 28 gives 1C, and
        // builds each record with the given fill.
        encoder.reply = [fill](int keyCode) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            return KeyRecord(std::string{kDigits[keyCode >> 4], kDigits[keyCode & 0xF]}, 4, 5,
                             fill);
        };
    }
    // The write result is set before the click so that the confirmed write succeeds or fails as
    // the case asks.
    void Off(DialogAnswer answer, bool writeSucceeds) {
        remote.SetWriteResult(writeSucceeds);
        dialogs.Answer(answer);
        window->OnLearnButtonClicked();
    }
    // Yes is queued before the click so the deletion goes ahead; writeSucceeds sets the result of
    // any write it leads to.
    void Delete(const char* code, bool writeSucceeds) {
        remote.SetWriteResult(writeSucceeds);
        dialogs.Answer(DialogAnswer::Yes);
        window->OnKeyButtonClicked(Key(code));
    }
    // Sets the write result before toggling delete mode, for whatever write the toggle makes.
    void DeleteModeToggle(bool writeSucceeds) {
        remote.SetWriteResult(writeSucceeds);
        window->OnDeleteButtonClicked();
    }
    // Collects the codes flagged NotInRemote in KeyButtons order, and checks that exactly those
    // keys' hints end with the unwritten note.
    std::vector<std::string> Marked() {
        std::vector<std::string> marked;
        for (const ImageButtonModel* key : Model().KeyButtons()) {
            if (key->NotInRemote()) {
                marked.push_back(key->code);
                EXPECT_TRUE(key->hint.ends_with("已学习，尚未写入遥控器")) << key->code;
            } else {
                EXPECT_EQ(key->hint.find("尚未写入"), std::string::npos) << key->code;
            }
        }
        return marked;
    }
};

// Keys learned and not yet in the remote carry a mark of their own, whatever picture they show,
// until a write takes their code to the remote; keys not learned never carry it.
struct NotInRemoteCase {
    const char* name;
    std::function<void(LearningSteps&)> steps;
    std::vector<std::string> marked;
    KeyStateList shown;  // the pictures' states, as ShownKeyStates gives them
};

class NotInRemoteTest : public LearningSteps,
                        public ::testing::WithParamInterface<NotInRemoteCase> {};

using Steps = LearningSteps;
// Each case runs its steps on a fresh fixture that shows 04|1 and 07|2, then compares the marked
// codes and shown states.
const NotInRemoteCase kNotInRemoteCases[] = {
    {"NothingLearned", [](Steps&) {}, {}, {"04|1", "07|2"}},
    {"LearnedThisRun",
     [](Steps& t) {
         t.LearnOn();
         t.Learn("00");
     },
     {"00"},
     {"00|2", "04|1", "07|2"}},
    {"WrittenWhenLearningEnds",
     [](Steps& t) {
         t.LearnOn();
         t.Learn("00");
         t.Off(DialogAnswer::Yes, true);
     },
     {},
     {"00|2", "04|1", "07|2"}},
    {"FailedWriteKeepsTheMark",
     [](Steps& t) {
         t.LearnOn();
         t.Learn("00");
         t.Learn("04");
         t.Off(DialogAnswer::Yes, false);
     },
     {"00", "04"},
     {"00|2", "04|2", "07|2"}},
    {"RelearnedKeyFailedWrite",
     [](Steps& t) {
         // The relearned 07 gets a record filled with C. The failed write keeps it marked while it
         // still shows 07|2.
         t.RecordsFilledWith('C');
         t.LearnOn();
         t.Relearn("07");
         t.Off(DialogAnswer::Yes, false);
     },
     {"07"},
     {"04|1", "07|2"}},
    {"RelearnedToTheCodeTheRemoteHolds",
     [](Steps& t) {
         // Relearning 07 with the default encoder reply leaves no mark, as the empty list expects.
         t.LearnOn();
         t.Relearn("07");
     },
     {},
     {"04|1", "07|2"}},
    {"DeclinedRunIsNotMarked",
     [](Steps& t) {
         t.LearnOn();
         t.Learn("00");
         t.Off(DialogAnswer::No, true);
     },
     {},
     {"04|1", "07|2"}},
    {"NoCaptureIsNotMarked",
     [](Steps& t) {
         t.LearnOn();
         t.Learn("00", "");
     },
     {},
     {"04|1", "07|2"}},
    {"NextLearningWriteClearsAFailedOne",
     [](Steps& t) {
         t.LearnedButNotWritten("00");
         t.LearnOn();
         t.Learn("04");
         t.Off(DialogAnswer::Yes, true);
     },
     {},
     {"00|2", "04|2", "07|2"}},
    {"DeleteWriteCarriesAFailedLearningWrite",
     [](Steps& t) {
         // With the learning write failed, the write made on leaving delete mode carries 00 too
         // and clears its mark, while 07 is gone.
         t.LearnedButNotWritten("00");
         t.DeleteModeToggle(true);
         t.Delete("07", true);
         t.DeleteModeToggle(true);
     },
     {},
     {"00|2", "04|1"}},
    {"FailedDeleteWriteKeepsTheMark",
     [](Steps& t) {
         t.LearnedButNotWritten("00");
         t.DeleteModeToggle(true);
         t.Delete("07", true);
         t.DeleteModeToggle(false);
     },
     {"00"},
     {"00|2", "04|1"}},
    {"DeletedKeyLosesTheMark",
     [](Steps& t) {
         // Key 00 loses its mark and its entry even though every write fails, because it is the
         // key deleted.
         t.LearnedButNotWritten("00");
         t.DeleteModeToggle(false);
         t.Delete("00", false);
     },
     {},
     {"04|1", "07|2"}},
};

TEST_P(NotInRemoteTest, MarksExactlyTheLearnedKeysTheRemoteLacks) {
    GetParam().steps(*this);
    EXPECT_EQ(Marked(), GetParam().marked);
    EXPECT_EQ(ShownStates(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, NotInRemoteTest, ::testing::ValuesIn(kNotInRemoteCases),
                         test::CaseName());

// The seconds left to press the room remote's key, while a key is collected and only then.
struct CountdownCase {
    const char* name;
    std::function<void(LearningSteps&)> steps;
    // Whether the countdown is visible after the steps.
    bool shown;
    int secondsLeft;
};

class CountdownTest : public LearningSteps {};
class CountdownCases : public CountdownTest, public ::testing::WithParamInterface<CountdownCase> {};

// A key click shows 7 seconds and each tick replaces the seconds left. The end of a collection, or
// a cancel, hides the countdown but keeps the last value, and ticks from a cancelled collection
// change nothing.
const CountdownCase kCountdownCases[] = {
    {"LearningOnWithoutAKey", [](Steps& t) { t.LearnOn(); }, false, 0},
    {"KeyClicked",
     [](Steps& t) {
         t.LearnOn();
         t.Click("00");
     },
     true, 7},
    {"CollectorCountsDown",
     [](Steps& t) {
         t.LearnOn();
         t.Click("00");
         t.Tick(6);
         t.Tick(4);
     },
     true, 4},
    {"CaptureArrived",
     [](Steps& t) {
         t.LearnOn();
         t.Click("00");
         t.Tick(3);
         t.EndCollection(RawCapture());
     },
     false, 3},
    {"NothingArrived",
     [](Steps& t) {
         t.LearnOn();
         t.Learn("00", "");
     },
     false, 7},
    {"LearningSwitchedOff",
     [](Steps& t) {
         t.LearnOn();
         t.Click("00");
         t.LearnOn();
     },
     false, 7},
    {"Cancelled",
     [](Steps& t) {
         t.LearnOn();
         t.Click("00");
         t.Tick(5);
         t.Cancel();
     },
     false, 5},
    {"CancelledCollectionTicksOn",
     [](Steps& t) {
         t.LearnOn();
         t.Click("00");
         t.Cancel();
         t.Tick(2);
     },
     false, 7},
    {"NextKeyAfterACancel",
     [](Steps& t) {
         t.LearnOn();
         t.Click("00");
         t.Tick(3);
         t.Cancel();
         t.EndCollection("");
         t.Click("04");
         // The new collection starts again at 7, and its tick sets 6.
         t.Tick(6);
     },
     true, 6},
};

TEST_P(CountdownCases, ShowsTheSecondsLeftOnlyWhileAKeyIsCollected) {
    GetParam().steps(*this);
    const CountdownModel& countdown = Model().captureCountdown;
    EXPECT_EQ(countdown.Visible(), GetParam().shown);
    EXPECT_EQ(countdown.SecondsLeft(), GetParam().secondsLeft);
    // Seconds is the total: 7 once a key was collected and 0 before. LearningOnWithoutAKey is the
    // only case with 0 left.
    EXPECT_EQ(countdown.Seconds(), GetParam().secondsLeft == 0 ? 0 : 7);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountdownCases, ::testing::ValuesIn(kCountdownCases),
                         test::CaseName());

// What is left of the collected key after the operator cancels it: learning stays on, the key
// its look, whatever the cancelled collection brings back is learned for no key, and the next
// key clicked is collected.
struct CancelCase {
    const char* name;
    const char* cancelled;
    // The capture the cancelled collection ends with, and whether the next key was clicked
    // before that end.
    bool lateCapture;
    bool nextClickedBeforeTheEnd;
    KeyStateList shownAfterCancel;
};

class CancelCases : public CountdownTest, public ::testing::WithParamInterface<CancelCase> {};

// Every case cancels 00 except the last, which cancels the relearned 07 and expects its face to
// stay disabled.
const CancelCase kCancelCases[] = {
    {"EndsEmptyNextClickedAfter", "00", false, false, {"04|1", "07|2"}},
    {"LateCaptureNextClickedAfter", "00", true, false, {"04|1", "07|2"}},
    {"LateCaptureNextClickedBefore", "00", true, true, {"04|1", "07|2"}},
    {"EndsEmptyNextClickedBefore", "00", false, true, {"04|1", "07|2"}},
    {"RelearnedKeyLooksLearnedAgain", "07", true, false, {"04|1", "07|2"}},
};

TEST_P(CancelCases, LearningGoesOnAndTheNextKeyIsCollected) {
    const CancelCase& c = GetParam();
    LearnOn();
    // 07 is learned, so reaching collection needs the Yes answer to the relearn question; other
    // codes are clicked directly.
    if (std::string(c.cancelled) == "07") {
        Relearn07WithoutCapture();
    } else {
        Click(c.cancelled);
    }
    Cancel();

    // A cancel asks the collector to stop but keeps learning on, with its waiting look.
    EXPECT_EQ(threads.control->load(), kCollectMustStop);
    EXPECT_EQ(Model().statusLine.Text(), "请在左面遥控器上点击待学习的按键！");
    EXPECT_EQ(Model().hintPicture.Picture(), PictureRef::Named("jpgjingtai"));
    EXPECT_TRUE(Model().hintPicture.Visible());
    EXPECT_FALSE(Model().learningAnimation.Visible());
    EXPECT_FALSE(animation.playing);
    // Still learning: the stop look of the button, the learning panel.
    EXPECT_FALSE(Model().learnButton.FaceEnabled());
    EXPECT_TRUE(Model().learningPanel.Visible());
    EXPECT_EQ(ShownStates(), c.shownAfterCancel);
    EXPECT_EQ(Key(c.cancelled).FaceEnabled(), std::string(c.cancelled) != "07");

    // The late capture is RawCapture(2). It must not be encoded either way, since the key it
    // belonged to was cancelled.
    const std::string late = c.lateCapture ? RawCapture(2) : std::string();
    if (c.nextClickedBeforeTheEnd) {
        Click("04");
        // The cancelled collection holds the slot until it has ended...
        EXPECT_EQ(threads.collectorStarts, 1);
        threads.EndCollection(late);
        // ... and the key waiting for it is collected at once, not asked for again.
        EXPECT_EQ(threads.collectorStarts, 2);
    } else {
        threads.EndCollection(late);
        EXPECT_EQ(threads.collectorStarts, 1);
        Click("04");
        EXPECT_EQ(threads.collectorStarts, 2);
    }
    EXPECT_EQ(threads.control->load(), kCollectMayRun);
    EXPECT_TRUE(encoder.bodies.empty()) << "a cancelled key's capture was converted";
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Model().statusLine.Text(), "准备学习TV/ VOL+按键， 请发码");
    EXPECT_TRUE(Model().captureCountdown.Visible());

    threads.EndCollection(RawCapture());
    EXPECT_EQ(encoder.keyCodes, std::vector<int>{4});
    EXPECT_EQ(dialogs.shown, std::vector<ShownDialog>{Prompt("已接收到遥控器编码！")});
    EXPECT_EQ(ShownStates(), (KeyStateList{"04|2", "07|2"}));
    // Only the key learned after the cancel is confirmed and written.
    dialogs.Answer(DialogAnswer::Yes);
    LearnOn();
    // Dialog 0 is the received prompt for 04, so the confirmation comes second.
    EXPECT_EQ(dialogs.shown.at(1), ConfirmLearningQuestion());
    ASSERT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(remote.Writes()[0], MergeKeyRecord(*remote.KeyCodeTable(), KeyRecord("04")));
}

INSTANTIATE_TEST_SUITE_P(Cases, CancelCases, ::testing::ValuesIn(kCancelCases), test::CaseName());

// Cancel before learning is on, and with learning on but no key collected, starts nothing and
// prompts nothing.
TEST_F(CountdownTest, CancelWithoutACollectedKeyChangesNothing) {
    Cancel();
    LearnOn();
    Cancel();
    EXPECT_EQ(Model().statusLine.Text(), "请在左面遥控器上点击待学习的按键！");
    EXPECT_TRUE(Model().learningPanel.Visible());
    EXPECT_EQ(threads.collectorStarts, 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

// After a key is learned its tooltip says what took it, for as long as the learning table holds
// that code: the encoder's style, or what the converter says took it.
struct HowLearnedCase {
    const char* name;
    std::function<void(LearningSteps&)> steps;
    std::string hint00;   // TV/POWER's tooltip
    std::string shown00;  // what the signal view names as its style
};

class HowLearnedCases : public LearningSteps,
                        public ::testing::WithParamInterface<HowLearnedCase> {};

// The tooltip carries the style and, until the code is written, the unwritten note. A declined
// run, or deleting a key whose write failed, empties both the tooltip and the signal view text.
const HowLearnedCase kHowLearnedCases[] = {
    {"NotLearned", [](Steps& t) { t.LearnOn(); }, "", ""},
    {"EncoderStyle",
     [](Steps& t) {
         t.LearnOn();
         t.Learn("00");
     },
     "编码格式：scripted\n已学习，尚未写入遥控器", "scripted"},
    {"InferredByTheConverter",
     [](Steps& t) {
         // The converter answers for 00 with the style inferred.
         t.ConverterInfers();
         t.LearnOn();
         t.Learn("00");
     },
     "编码格式：inferred\n已学习，尚未写入遥控器", "inferred"},
    {"Written",
     [](Steps& t) {
         t.LearnOn();
         t.Learn("00");
         t.Off(DialogAnswer::Yes, true);
     },
     "编码格式：scripted", "scripted"},
    {"Declined",
     [](Steps& t) {
         t.LearnOn();
         t.Learn("00");
         t.Off(DialogAnswer::No, true);
     },
     "", ""},
    {"DeletedAfterAFailedWrite",
     [](Steps& t) {
         t.LearnedButNotWritten("00");
         t.DeleteModeToggle(false);
         t.Delete("00", false);
     },
     "", ""},
};

TEST_P(HowLearnedCases, TooltipSaysWhatTookTheKey) {
    GetParam().steps(*this);
    EXPECT_EQ(Key("00").hint, GetParam().hint00);
    EXPECT_EQ(window->HowLearnedText("00"), GetParam().shown00);
}

INSTANTIATE_TEST_SUITE_P(Cases, HowLearnedCases, ::testing::ValuesIn(kHowLearnedCases),
                         test::CaseName());

}  // namespace
}  // namespace kv::workflow::testing
