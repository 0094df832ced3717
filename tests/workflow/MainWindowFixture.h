#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/TemporaryFolder.h"
#include "tests/workflow/WorkflowFakes.h"
#include "workflow/KeyCodeTable.h"
#include "workflow/MainWindowController.h"

namespace kv::workflow::testing {

// The remote's table with one preset key, TV/ VOL+ (04): flags without the
// learned bit, an empty first block and a 2-byte second block.
inline std::string PresetTable() {
    return "0001"
           "0480"
           "0000"
           "00"
           "0A00"
           "02"
           "1122";
}

// The table with learned records merged in for these codes.
inline std::string WithLearned(std::string table, std::initializer_list<const char*> codes) {
    char fill = 'A';
    for (const char* code : codes) {
        table = MergeKeyRecord(table, KeyRecord(code, 4, 5, fill++)).value();
    }
    return table;
}

// Raw capture words of a signal of `frames` short frames: mark, space, mark,
// then a short gap between frames and the end gap and a 37 kHz carrier
// trailer after the last one; zero-filled to the buffer's size as read.
inline std::string RawCapture(int frames = 1) {
    std::string raw;
    for (int i = 0; i < frames; ++i) {
        raw += "810003008200";
        if (i + 1 < frames) {
            raw += "7FFF0100";
        }
    }
    for (int i = 0; i < 20; ++i) {
        raw += "7FFF";
    }
    raw += "4F4F4F00";
    raw.resize(device::kCaptureSize, '\0');
    return raw;
}

inline PictureRef Pic(PictureSet set, int index) {
    return PictureRef::FromSet(set, index);
}

// The key states as the window shows them: every key with a preset or a
// learned picture, in code order, as its code, "|" and "1" (preset) or "2"
// (learned, whether written to the remote yet or not).
inline KeyStateList ShownKeyStates(const WindowModel& model) {
    KeyStateList shown;
    for (const ImageButtonModel* key : model.KeyButtons()) {
        const PictureRef& picture = key->Picture();
        if (picture.kind != PictureRef::Kind::SetItem) {
            continue;
        }
        if (picture.set == PictureSet::Preset) {
            shown.push_back(key->code + "|1");
        } else if (picture.set == PictureSet::Learned) {
            shown.push_back(key->code + "|2");
        }
    }
    return shown;
}

inline const ShownDialog& ConfirmLearningQuestion() {
    static const ShownDialog question = {"你是否确认本次自学习的按键？", kPromptCaption,
                                         DialogButtons::YesNo};
    return question;
}

// The idle look of a window where no key is learned: delete mode off, the
// delete button grey and disabled, only the empty panel shown.
inline void ExpectNothingLearnedLook(MainWindowController& window) {
    WindowModel& model = window.Model();
    EXPECT_FALSE(model.deletingPanel.Visible());
    EXPECT_FALSE(model.deleteButton.Enabled());
    EXPECT_EQ(model.deleteButton.Picture(), PictureRef::Named("deletehui"));
    EXPECT_TRUE(model.noLearnedKeyPanel.Visible());
    for (const Control* panel :
         {&model.learnedKeysPanel, &model.learningPanel, &model.deletingPanel}) {
        EXPECT_FALSE(panel->Visible()) << panel->Name();
    }
}

// A main window over fakes of every port, started as the program starts it.
class MainWindowTest : public ::testing::Test {
  protected:
    MainWindowTest() {
        remote.SetBasicInfo(BasicInfo("01", "02", "7315"));
        remote.SetKeyCodeTable(PresetTable());
        encoder.reply = [](int keyCode) {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            return KeyRecord(std::string{kDigits[keyCode >> 4], kDigits[keyCode & 0xF]});
        };
    }
    ~MainWindowTest() override { window.reset(); }

    std::filesystem::path AnimationFile() const { return folder_.Path() / "888.gif"; }

    MainWindowController& Create() {
        MainWindowPorts ports{remote,    dialogs,   pictures, display,
                              animation, converter, encoder,  threads};
        window = std::make_unique<MainWindowController>(
            ports, MainWindowSettings{"/opt/kvlearn/", AnimationFile(), {}});
        window->OnCreate();
        return *window;
    }
    MainWindowController& Start() {
        Create();
        window->OnShow();
        return *window;
    }

    WindowModel& Model() { return window->Model(); }
    KeyStateList ShownStates() { return ShownKeyStates(Model()); }
    ImageButtonModel& Key(const char* code) { return *window->Model().KeyByCode(code); }

    // Learning on, the key learned, and its confirmed write failing; the
    // remote takes writes again afterwards.
    void LearnAndFailToWrite(const char* code) {
        window->OnLearnButtonClicked();
        LearnKey(code);
        remote.SetWriteResult(false);
        dialogs.Answer(DialogAnswer::Yes);
        window->OnLearnButtonClicked();
        remote.SetWriteResult(true);
    }

    // Whether the window still holds codes it has not written to the remote:
    // asks the window to close, with the remote unplugged so that learning
    // cannot hold it, and declines the codes it then offers.
    bool CloseOffersUnwrittenCodes() {
        remote.SetConnected(false);
        const auto before = static_cast<std::ptrdiff_t>(dialogs.shown.size());
        dialogs.Answer(DialogAnswer::No);
        window->OnCloseButtonClicked();
        EXPECT_TRUE(Model().Closed());
        const bool offered = std::count(dialogs.shown.begin() + before, dialogs.shown.end(),
                                        ConfirmLearningQuestion()) > 0;
        dialogs.DropAnswers();
        return offered;
    }

    // Learning on, the key clicked and its collection ended with `capture`.
    void LearnKey(const char* code, const std::string& capture = RawCapture()) {
        window->OnKeyButtonClicked(Key(code));
        threads.EndCollection(capture);
    }

    FakeRemote remote{kWindowRemote};
    ScriptedDialogs dialogs{kOperatorSawDialogs};
    FakePictures pictures;
    FakeDisplayModes display;
    FakeAnimation animation;
    FakeConverter converter;
    FakeEncoder encoder;
    FakeThreads threads;
    std::unique_ptr<MainWindowController> window;

  private:
    kv::test::TemporaryFolder folder_{"kv-mainwindow"};
};

}  // namespace kv::workflow::testing
