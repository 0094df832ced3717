/*
 * Tests the main window's delete mode: the delete button toggles it, key clicks ask for
 * confirmation and mark learned keys, and the table is written to the fake remote when the mode
 * ends. Deleting the last learned key writes at once instead. The fixture's `remote` records every
 * write and serves the table read at start. `dialogs` hands out queued answers in order and
 * records each dialog shown. An answer must therefore be queued before the click that shows its
 * question.
 */
#include <gtest/gtest.h>

#include "format/KeyRecord.h"
#include "tests/workflow/MainWindowFixture.h"
#include "workflow/KeyStateEntries.h"

namespace kv::workflow::testing {
namespace {

// Key 00 paired with key 02, both with entries; key 02's flags as given.
std::string PairedTable(const std::string& secondKeyFlags) {
    // Only the second entry's flags vary. With "80" the window shows a state for key 00 alone, and
    // with "CF" it shows states for both 00 and 02, as the two pairing tests assert.
    return "01"
           "0002"
           "02"
           "00CF"
           "0000"
           "00"
           "1200"
           "01"
           "02" +
           secondKeyFlags +
           "0000"
           "00"
           "1300"
           "01"
           "AABB";
}

// Adds two helpers to MainWindowTest that put the window into a known learned state and run one
// confirmed deletion.
class DeleteModeTest : public MainWindowTest {
  protected:
    // Builds the remote's table from the preset plus the given learned codes, then starts the
    // window. The dialog log is cleared so each test sees only dialogs raised by delete mode.
    void StartWith(std::initializer_list<const char*> learned) {
        remote.SetKeyCodeTable(WithLearned(PresetTable(), learned));
        Start();
        dialogs.shown.clear();
    }

    // Delete mode on and `code` clicked, the operator saying yes to its deletion.
    void DeleteKey(const char* code) {
        // The Yes is queued after the mode is turned on and before the key click, because the
        // confirmation question is only shown on the key click.
        window->OnDeleteButtonClicked();
        dialogs.Answer(DialogAnswer::Yes);
        window->OnKeyButtonClicked(Key(code));
    }
};

// Entering delete mode swaps the visible panel, sets the selection prompt on the status line and
// gives the button its "stopdelete" picture.
TEST_F(DeleteModeTest, DeleteModeOnShowsItsLook) {
    StartWith({"00", "07"});
    window->OnDeleteButtonClicked();
    EXPECT_TRUE(Model().deletingPanel.Visible());
    // The panel's name is streamed so a failure shows which panel stayed visible.
    for (const Control* panel :
         {&Model().learnedKeysPanel, &Model().learningPanel, &Model().noLearnedKeyPanel}) {
        EXPECT_FALSE(panel->Visible()) << panel->Name();
    }
    EXPECT_EQ(Model().statusLine.Text(), "请在左面遥控器上选择待删除的按键！");
    EXPECT_EQ(Model().deleteButton.Picture(), PictureRef::Named("stopdelete"));
}

// Key 04 has only a preset state and key 00 has no state at all. Both clicks get the same refusal
// prompt and no confirmation question.
TEST_F(DeleteModeTest, OnlyLearnedKeysCanBeDeleted) {
    StartWith({"07"});
    window->OnDeleteButtonClicked();
    window->OnKeyButtonClicked(Key("04"));  // preset
    window->OnKeyButtonClicked(Key("00"));  // no entry
    EXPECT_EQ(dialogs.shown,
              (std::vector<ShownDialog>{Prompt("该按键还没有自学习过，无法删除！"),
                                        Prompt("该按键还没有自学习过，无法删除！")}));
    // Leaving delete mode has nothing to write.
    window->OnDeleteButtonClicked();
    // Without a marked deletion, ending the mode writes nothing and clears the status line.
    EXPECT_TRUE(remote.Writes().empty());
    EXPECT_EQ(Model().statusLine.Text(), "");
}

// "0000" holds no pairs and no entries, so the window has no key states at all; this gives a
// refusal text distinct from the one for a key missing from a non-empty list.
TEST_F(DeleteModeTest, EmptyKeyStatesGiveTheirOwnMessage) {
    remote.SetKeyCodeTable("0000");
    Start();
    // The watcher may enable the button with nothing learned.
    Model().deleteButton.SetEnabled(true);
    window->OnDeleteButtonClicked();
    window->OnKeyButtonClicked(Key("00"));
    EXPECT_EQ(dialogs.shown.back(), Prompt("该键还没有自学习过，无法删除！"));
}

// A No leaves key 00 learned. A Yes marks it, which removes its state and resets its face but
// keeps the mode on and writes nothing. Ending the mode then writes once.
TEST_F(DeleteModeTest, DeletingOneOfTwoWritesWhenDeleteModeEnds) {
    StartWith({"00", "07"});
    const std::string before = *remote.KeyCodeTable();
    window->OnDeleteButtonClicked();
    dialogs.Answer(DialogAnswer::No);
    window->OnKeyButtonClicked(Key("00"));
    EXPECT_EQ(Key("00").Picture(), Pic(PictureSet::Learned, 0));

    dialogs.Answer(DialogAnswer::Yes);
    window->OnKeyButtonClicked(Key("00"));
    EXPECT_TRUE(remote.Writes().empty());
    EXPECT_EQ(ShownStates(), (KeyStateList{"04|1", "07|2"}));
    EXPECT_EQ(Model().statusLine.Text(), "要删除的按键已选定！");
    EXPECT_EQ(Key("00").Picture(), Pic(PictureSet::Normal, 0));
    EXPECT_TRUE(Key("00").FaceEnabled());
    EXPECT_TRUE(Model().deletingPanel.Visible());

    window->OnDeleteButtonClicked();
    ASSERT_EQ(remote.Writes().size(), 1u);
    // The expected write is the start-time table merged with an empty record for 00. Deleting
    // therefore goes through the same merge that learning uses.
    EXPECT_EQ(MergeKeyRecord(before, format::EmptyKeyRecord("00")), remote.Writes()[0]);
    EXPECT_EQ(KeyStatesFromTable(remote.Writes()[0]), (std::vector<std::string>{"04|1", "07|2"}));
    EXPECT_FALSE(Model().deletingPanel.Visible());
    EXPECT_EQ(Model().statusLine.Text(), "删除操作完成！");
    EXPECT_EQ(Model().deleteButton.Picture(), PictureRef::Named("delete"));
    EXPECT_TRUE(Model().learnedKeysPanel.Visible());
    // The question is asked once per click, for both the No and the Yes, and a completion prompt
    // follows the write.
    EXPECT_EQ(dialogs.shown, (std::vector<ShownDialog>{
                                 Prompt("你确实要删除该自学习按键的编码？", DialogButtons::YesNo),
                                 Prompt("你确实要删除该自学习按键的编码？", DialogButtons::YesNo),
                                 Prompt("删除操作完成！")}));
    // Written: nothing is left for the close, and learning starts from the
    // table the remote now holds.
    window->OnLearnButtonClicked();
    // The second write is merged onto the first write rather than onto `before`. This shows the
    // window's working table was replaced by what was written.
    LearnKey("02");
    dialogs.Answer(DialogAnswer::Yes);
    window->OnLearnButtonClicked();
    ASSERT_EQ(remote.Writes().size(), 2u);
    EXPECT_EQ(remote.Writes()[1], MergeKeyRecord(remote.Writes()[0], KeyRecord("02")));
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
}

// Key 07 is the only learned key, so the confirmed deletion writes inside DeleteKey and the window
// falls back to its nothing-learned look.
TEST_F(DeleteModeTest, DeletingTheLastLearnedKeyWritesAtOnceAndLeavesDeleteMode) {
    StartWith({"07"});
    DeleteKey("07");
    ASSERT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(KeyStatesFromTable(remote.Writes()[0]), std::vector<std::string>{"04|1"});
    ExpectNothingLearnedLook(*window);
    EXPECT_EQ(dialogs.shown.back(), Prompt("删除操作完成！"));
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
}

// A failed write raises no error or completion dialog. The later learning write is expected to
// merge into the table the remote still serves, which still holds 07.
TEST_F(DeleteModeTest, FailedDeleteWriteSaysNothingAndKeepsTheLearningCopy) {
    StartWith({"07"});
    remote.SetWriteResult(false);
    DeleteKey("07");
    EXPECT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(dialogs.shown.size(), 1u);  // the question only
    // The learning copy keeps the deleted key: a later learning run sends
    // it back with its code.
    remote.SetWriteResult(true);
    window->OnLearnButtonClicked();
    LearnKey("02");
    dialogs.Answer(DialogAnswer::Yes);
    window->OnLearnButtonClicked();
    ASSERT_EQ(remote.Writes().size(), 2u);
    EXPECT_EQ(remote.Writes()[1], MergeKeyRecord(*remote.KeyCodeTable(), KeyRecord("02")));
}

// The failed deletion is not kept for a retry: closing offers nothing and no second write happens.
TEST_F(DeleteModeTest, FailedDeleteWriteLeavesNothingPending) {
    StartWith({"07"});
    remote.SetWriteResult(false);
    DeleteKey("07");
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
    EXPECT_EQ(remote.Writes().size(), 1u);
}

// Entering and leaving the mode without a click neither writes nor asks, and the status line ends
// empty.
TEST_F(DeleteModeTest, OnAndOffWithoutDeletingWritesNothing) {
    StartWith({"07"});
    window->OnDeleteButtonClicked();
    window->OnDeleteButtonClicked();
    EXPECT_TRUE(remote.Writes().empty());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(Model().statusLine.Text(), "");
}

// A learning write that failed left its table pending. Leaving delete mode with no deletion sends
// that same table again and reports completion, and after that nothing is left for the close.
TEST_F(DeleteModeTest, LeavingDeleteModeSendsCodesAFailedLearningWriteLeftPending) {
    StartWith({"07"});
    remote.SetWriteResult(false);
    window->OnLearnButtonClicked();
    LearnKey("00");
    dialogs.Answer(DialogAnswer::Yes);
    window->OnLearnButtonClicked();
    remote.SetWriteResult(true);
    window->OnDeleteButtonClicked();
    window->OnDeleteButtonClicked();
    ASSERT_EQ(remote.Writes().size(), 2u);
    EXPECT_EQ(remote.Writes()[1], remote.Writes()[0]);
    EXPECT_EQ(dialogs.shown.back(), Prompt("删除操作完成！"));
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
}

// A table whose merge is refused still yields key states. The deletion is reported as unwritable,
// the state list is left untouched, and nothing is written or kept pending.
TEST_F(DeleteModeTest, ADamagedTableIsLeftAloneAndNotWritten) {
    // The entry of key 07 is readable for its state, but its block offset is not.
    remote.SetKeyCodeTable(
        "0001"
        "07CF"
        "ZZ00"
        "00"
        "0A00"
        "02"
        "1122");
    Start();
    dialogs.shown.clear();
    DeleteKey("07");
    EXPECT_EQ(dialogs.shown.back(), Prompt("按键编码表数据有误，未写入遥控器！"));
    EXPECT_EQ(ShownStates(), KeyStateList{"07|2"});
    EXPECT_TRUE(remote.Writes().empty());
    EXPECT_FALSE(CloseOffersUnwrittenCodes());
}

// Key 02 has no state here, so 00 is the last learned key and its deletion writes at once. The
// result is the bare empty table, with both the pair and 02's entry gone.
TEST_F(DeleteModeTest, DeletingAPairedKeyAlsoDropsItsPartnersTableEntry) {
    remote.SetKeyCodeTable(PairedTable("80"));
    Start();
    ASSERT_EQ(ShownStates(), KeyStateList{"00|2"});
    DeleteKey("00");
    ASSERT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(remote.Writes()[0], "0000");
}

TEST_F(DeleteModeTest, APartnerKeysLearnedStateOutlivesItsTableEntry) {
    // Both keys hold learned codes, so both have states.
    remote.SetKeyCodeTable(PairedTable("CF"));
    Start();
    ASSERT_EQ(ShownStates(), (KeyStateList{"00|2", "02|2"}));
    DeleteKey("00");
    // The table loses the pair and both entries; the window still counts 02
    // as learned, so delete mode stays on and nothing is written yet.
    EXPECT_EQ(ShownStates(), KeyStateList{"02|2"});
    EXPECT_TRUE(remote.Writes().empty());
    EXPECT_EQ(Model().deleteButton.Picture(), PictureRef::Named("stopdelete"));
    EXPECT_TRUE(Model().deletingPanel.Visible());
    // The table already lost both entries, so the deferred write is the same empty table.
    window->OnDeleteButtonClicked();
    ASSERT_EQ(remote.Writes().size(), 1u);
    EXPECT_EQ(remote.Writes()[0], "0000");
}

}  // namespace
}  // namespace kv::workflow::testing
