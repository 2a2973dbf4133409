// Scripted waits: each time the editor waits for a key with none scripted,
// the next step runs; it may look at the screen and push the keys that
// answer. With the steps used up, input ends.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "support/harness.h"

namespace brim::test {

class Waits {
 public:
  using Step = std::function<void(HeadlessEditor&)>;

  Waits(HeadlessEditor& h, std::vector<Step> steps) : state_(std::make_shared<State>()) {
    state_->steps = std::move(steps);
    auto state = state_;
    HeadlessEditor* editor = &h;
    h.machine->onStarved = [state, editor](HeadlessMachine&) {
      if (state->taken < state->steps.size()) state->steps[state->taken++](*editor);
    };
  }
  // How many steps have run.
  size_t taken() const { return state_->taken; }

 private:
  struct State {
    std::vector<Step> steps;
    size_t taken = 0;
  };
  std::shared_ptr<State> state_;
};

// Row text padded with blanks to the 80 columns of the row.
inline std::string padded(const std::string& text) {
  std::string row = text.substr(0, 80);
  row.resize(80, ' ');
  return row;
}

}  // namespace brim::test
