#pragma once

#include <cstdint>
#include <string>

#include "workflow/Control.h"

namespace kv::workflow {

// The program's picture button: a picture with a second ("disabled") face
// that can be swapped in and out, a free text `code` and a `path`.
// `FaceEnabled` only chooses the face; the toolkit's enabled property
// (Control::Enabled) decides whether the button takes clicks.
class ImageButtonModel final : public Control {
  public:
    ImageButtonModel(std::string name, Geometry geometry, const ControlListener* listener)
        : Control(std::move(name), ControlKind::ImageButton, geometry, listener) {}

    // How far a press moves the button, in pixels.
    std::uint8_t moveDown = 1;
    std::uint8_t moveRight = 1;
    // What a press hands to the desktop: for a key, its display name.
    std::string path;
    // A key's code as two hex digits; empty on command buttons.
    std::string code;
    std::string hint;

    const PictureRef& DisabledFace() const { return disabledFace_; }
    void SetDisabledFace(PictureRef picture) { disabledFace_ = std::move(picture); }
    const PictureRef& SavedFace() const { return savedFace_; }

    bool FaceEnabled() const { return faceEnabled_; }
    // Swaps faces without looking at the current value: false saves whatever
    // is shown (so false twice saves the disabled face), true puts the saved
    // face back (an empty saved face empties the picture).
    void SetFaceEnabled(bool value) {
        if (value) {
            SetPicture(savedFace_);
        } else {
            savedFace_ = Picture();
            SetPicture(disabledFace_);
        }
        faceEnabled_ = value;
    }

    // A learned key whose code the remote does not hold yet (learned in this run, or its write
    // failed): drawn with a mark of its own, whatever picture it shows, until a write succeeds.
    bool NotInRemote() const { return notInRemote_; }
    void SetNotInRemote(bool value) {
        notInRemote_ = value;
        Notify(ControlChange::Marker);
    }

    // The press movement: down and right while the mouse button is held.
    void Press() { MoveBy(moveDown, moveRight); }
    void Release() { MoveBy(-moveDown, -moveRight); }

  private:
    PictureRef disabledFace_;
    PictureRef savedFace_;
    bool faceEnabled_ = true;
    bool notInRemote_ = false;
};

}  // namespace kv::workflow
