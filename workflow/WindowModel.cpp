/*
 * Builds the main window's controls as plain state: the fixed, named controls with their design
 * geometry, then one image button per kKeyLayout entry. Every control shares one dispatch
 * callback, which fans each change out to the registered listeners. The constructor fills three
 * lookup lists (all controls, image buttons, key buttons), and Find, FindButton and KeyByCode
 * search these lists linearly. Listeners are stored as id and callback pairs, so each one can be
 * removed alone.
 */
#include "workflow/WindowModel.h"

#include <algorithm>

#include "workflow/KeyLayout.h"

namespace kv::workflow {

namespace {
using Kind = ControlKind;
}  // namespace

// The header declares dispatch_ first, so it is built before any control takes its address. The
// lambda captures this, so every change lands in this model's Broadcast; a copy's controls would
// still point here, and copying is deleted.
WindowModel::WindowModel()
    : dispatch_(
          [this](const Control& control, ControlChange change) { Broadcast(control, change); }),
      background("Image1", Kind::Picture, {0, 0, 1028, 737}, &dispatch_),
      remoteBox("ykqbox", Kind::ScrollBox, {146, 0, 197, 731}, &dispatch_),
      hintPicture("Imagehint", Kind::Picture, {472, 275, 413, 86}, &dispatch_),
      learningAnimation("donghuaflash2", Kind::AnimationPlayer, {472, 272, 417, 89}, &dispatch_),
      statusLine("runstate_lab", Kind::Label, {467, 375, 422, 22}, &dispatch_),
      learnedKeysPanel("Image4", Kind::Picture, {472, 411, 410, 168}, &dispatch_),
      learningPanel("Image5", Kind::Picture, {472, 410, 412, 169}, &dispatch_),
      deletingPanel("Image7", Kind::Picture, {473, 410, 412, 167}, &dispatch_),
      noLearnedKeyPanel("Image8", Kind::Picture, {473, 409, 411, 171}, &dispatch_),
      remoteModelLabel("lab_ykqtype", Kind::Label, {611, 118, 225, 15}, &dispatch_),
      softwareVersionLabel("lab_softver", Kind::Label, {611, 152, 225, 17}, &dispatch_),
      firmwareVersionLabel("lab_gjbb", Kind::Label, {611, 188, 221, 17}, &dispatch_),
      linkStateLabel("lab_usbstate", Kind::Label, {610, 226, 228, 15}, &dispatch_),
      closeButton("IBtn79", {969, 5, 50, 43}, &dispatch_),
      updateButton("updateibtn", {969, 49, 50, 44}, &dispatch_),
      helpButton("helpibtn", {969, 90, 52, 43}, &dispatch_),
      learnButton("beginstudyibtn", {486, 636, 137, 37}, &dispatch_),
      deleteButton("delstudykey", {737, 640, 137, 37}, &dispatch_),
      tableLog("Memo1", Kind::Memo, {}, &dispatch_),
      captureLog("Memo2", Kind::Memo, {}, &dispatch_),
      captureCountdown("captureCountdown", {472, 588, 412, 32}, &dispatch_) {
    // Design-time looks, set before anyone listens.
    background.SetPicture(PictureRef::Design("Image1"));
    remoteBox.SetPicture(PictureRef::Design("z"));
    // No listener can exist yet, so these setup calls reach Broadcast with an empty list and
    // notify no one.
    learningAnimation.SetVisible(false);
    // Each state panel shows the design picture named after its own component; for example,
    // learningPanel gets PictureRef::Design("Image5").
    for (Control* panel : {&learnedKeysPanel, &learningPanel, &deletingPanel, &noLearnedKeyPanel}) {
        panel->SetPicture(PictureRef::Design(panel->Name()));
    }
    tableLog.SetVisible(false);
    captureCountdown.SetVisible(false);
    captureLog.SetVisible(false);

    closeButton.hint = "关闭软件";
    updateButton.hint = "升级软件";
    helpButton.hint = "帮助";
    for (ImageButtonModel* button : {&closeButton, &updateButton, &helpButton}) {
        button->SetPicture(PictureRef::Design(button->Name()));
    }
    // The begin button's second face is its stop picture.
    learnButton.SetPicture(PictureRef::Design("beginstudyibtn"));
    learnButton.SetDisabledFace(PictureRef::Design("beginstudyibtn.stop"));

    // Component order leaves out captureCountdown. The loop below appends the key buttons after
    // captureLog.
    controls_ = {&background,
                 &remoteBox,
                 &hintPicture,
                 &learningAnimation,
                 &statusLine,
                 &learnedKeysPanel,
                 &learningPanel,
                 &deletingPanel,
                 &noLearnedKeyPanel,
                 &remoteModelLabel,
                 &softwareVersionLabel,
                 &firmwareVersionLabel,
                 &linkStateLabel,
                 &closeButton,
                 &updateButton,
                 &helpButton,
                 &learnButton,
                 &deleteButton,
                 &tableLog,
                 &captureLog};
    // Only the five command buttons go in here. The loop adds the keys after them, so
    // ImageButtons() ends with the keys in kKeyLayout order.
    imageButtons_ = {&closeButton, &updateButton, &helpButton, &learnButton, &deleteButton};

    // The lists hold raw pointers to the buttons themselves. keys_ owns each button through
    // unique_ptr, so those pointers stay valid even when keys_ grows.
    keys_.reserve(kKeyLayout.size());
    for (const KeyDefinition& key : kKeyLayout) {
        auto button = std::make_unique<ImageButtonModel>(std::string(key.component), key.geometry,
                                                         &dispatch_);
        button->code = std::string(key.code);
        button->path = std::string(key.path);
        // A key that the layout marks as disabled starts disabled, but it is still listed and can
        // still be found.
        button->SetEnabled(key.enabled);
        button->SetPicture(PictureRef::Design(button->Name()));
        // Each key goes into all three lists, so Find, FindButton and KeyByCode can each reach it.
        // The raw pointer is taken before ownership moves into keys_.
        controls_.push_back(button.get());
        imageButtons_.push_back(button.get());
        keyButtons_.push_back(button.get());
        keys_.push_back(std::move(button));
    }
}

WindowModel::ListenerId WindowModel::AddListener(ControlListener listener) {
    // Ids count up from 1, so a removed listener's id is not handed out again.
    const ListenerId id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void WindowModel::RemoveListener(ListenerId id) {
    // An unknown or already removed id erases nothing.
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void WindowModel::MarkClosed() {
    closed_ = true;
    // The flag is set first, so Closed() is already true inside the listener. With no listener
    // set, only the flag changes.
    if (closedListener_) {
        closedListener_();
    }
}

Control* WindowModel::Find(std::string_view name) const {
    // The first match in component order wins. captureCountdown is not in controls_, so searching
    // for its name gives nullptr.
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [name](const Control* c) { return c->Name() == name; });
    return found == controls_.end() ? nullptr : *found;
}

ImageButtonModel* WindowModel::FindButton(std::string_view name) const {
    const auto found =
        std::find_if(imageButtons_.begin(), imageButtons_.end(),
                     [name](const ImageButtonModel* b) { return b->Name() == name; });
    return found == imageButtons_.end() ? nullptr : *found;
}

ImageButtonModel* WindowModel::KeyByCode(std::string_view code) const {
    const auto found = std::find_if(keyButtons_.begin(), keyButtons_.end(),
                                    [code](const ImageButtonModel* b) { return b->code == code; });
    return found == keyButtons_.end() ? nullptr : *found;
}

void WindowModel::Broadcast(const Control& control, ControlChange change) const {
    // A copy, so that a listener may add or remove listeners.
    const auto listeners = listeners_;
    // Listeners are called in the order they were added.
    for (const auto& entry : listeners) {
        entry.second(control, change);
    }
}

}  // namespace kv::workflow
