#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "workflow/Dialogs.h"

namespace kv::test {

// One message box as the operator saw it; with RecordAnswers::Yes also the
// answer it got.
struct ShownDialog {
    std::string text;
    std::string caption;
    workflow::DialogButtons buttons = workflow::DialogButtons::Ok;
    std::optional<workflow::DialogAnswer> answer{};
    friend bool operator==(const ShownDialog&, const ShownDialog&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownDialog& dialog) {
    out << "[" << dialog.caption << "|" << static_cast<int>(dialog.buttons) << "] " << dialog.text;
    if (dialog.answer) {
        out << " -> " << static_cast<int>(*dialog.answer);
    }
    return out;
}

// A prompt box of the window, and a plain box under the program's title.
inline ShownDialog Prompt(std::string text,
                          workflow::DialogButtons buttons = workflow::DialogButtons::Ok) {
    return {std::move(text), workflow::kPromptCaption, buttons};
}
inline ShownDialog Plain(std::string text) {
    return {std::move(text), workflow::kAppTitle, workflow::DialogButtons::Ok};
}

// How a ScriptedDialogs keeps its record and what it answers past its script.
struct DialogScriptOptions {
    // Whether each record in `shown` holds the answer the box got. Tests
    // that compare what the operator saw with Prompt and Plain leave it out.
    enum class RecordAnswers { No, Yes } recordAnswers = RecordAnswers::No;
    // What a question answers when the script has no answer left (the test
    // fails either way): Cancel whatever its buttons, or No where Yes/No are
    // the choice and Cancel elsewhere.
    enum class Unanswered { Cancel, NoOrCancel } unanswered = Unanswered::Cancel;
};

// Answers message boxes from a script and records every one shown. A box
// with an OK button only answers OK and takes nothing from the script; a
// question the script did not foresee fails the test. `whileShown` is what
// happens in the world while a box is on screen, after it is recorded and
// before it is answered (a remote plugged in, the window's events running).
class ScriptedDialogs final : public workflow::Dialogs {
  public:
    explicit ScriptedDialogs(DialogScriptOptions options = {}) : options_(options) {}

    void Answer(workflow::DialogAnswer answer) { answers_.push_back(answer); }
    void QueueAnswers(const std::vector<workflow::DialogAnswer>& answers) {
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }

    workflow::DialogAnswer Ask(const std::string& text, const std::string& caption,
                               workflow::DialogButtons buttons) override {
        const std::size_t index = shown.size();
        shown.push_back({text, caption, buttons});
        if (whileShown) {
            whileShown(text);
        }
        const workflow::DialogAnswer answer = NextAnswer(text, buttons);
        // The box's own events may have cleared the record meanwhile.
        if (options_.recordAnswers == DialogScriptOptions::RecordAnswers::Yes &&
            index < shown.size()) {
            shown[index].answer = answer;
        }
        return answer;
    }

    bool AllAnswersUsed() const { return answers_.empty(); }
    void DropAnswers() { answers_.clear(); }

    std::vector<ShownDialog> shown;
    std::function<void(const std::string& text)> whileShown;

  private:
    workflow::DialogAnswer NextAnswer(const std::string& text, workflow::DialogButtons buttons) {
        if (buttons == workflow::DialogButtons::Ok) {
            return workflow::DialogAnswer::Ok;
        }
        if (!answers_.empty()) {
            const workflow::DialogAnswer answer = answers_.front();
            answers_.pop_front();
            return answer;
        }
        ADD_FAILURE() << "unexpected question: " << text;
        if (options_.unanswered == DialogScriptOptions::Unanswered::NoOrCancel &&
            buttons == workflow::DialogButtons::YesNo) {
            return workflow::DialogAnswer::No;
        }
        return workflow::DialogAnswer::Cancel;
    }

    DialogScriptOptions options_;
    std::deque<workflow::DialogAnswer> answers_;
};

}  // namespace kv::test
