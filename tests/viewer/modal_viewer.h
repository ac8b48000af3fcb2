#pragma once

#include <wx/dialog.h>

#include <functional>
#include <memory>

namespace viewer_test {

// Calls inspect with the agreement viewer once it is up and modal, then closes
// it with close (by default a click on its OK button). Run the code that opens
// the viewer while this is alive. A viewer that never shows up is a failure.
class ModalViewer {
 public:
  using Action = std::function<void(wxDialog&)>;
  explicit ModalViewer(Action inspect, Action close = ClickOk);
  ~ModalViewer();
  bool Seen() const { return seen_; }

  static void ClickOk(wxDialog& viewer);

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
  bool seen_ = false;
};

}  // namespace viewer_test
