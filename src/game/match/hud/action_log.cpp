/*
 * Appends each line as a new text object under the scroll view's content, and sets the scroll
 * position anew whenever the log is enabled.
 */
#include "game/match/hud/action_log.h"

#include "engine/assets/binder.h"
#include "engine/widgets/scroll_view.h"
#include "engine/widgets/text.h"

namespace gemward {

REGISTER_TYPE(ActionLog);

void ActionLog::Describe(Binder& binder) { FIELDS(lineTemplate_, scrollView_); }

void ActionLog::AddLog(std::string_view line) {
  Instantiate<Text>(lineTemplate_, scrollView_->content)->SetText(std::string(line));
}

void ActionLog::OnEnable() {
  // The position is set a frame later, not during the enabling itself.
  AfterFrame([this] { scrollView_->SetValue(0); });
}

}  // namespace gemward
