#pragma once

namespace mi::app {

// One wizard operation at a time (the link request, the install sequence).
// Their waits handle the window's messages, so a key or a click may reach a
// start button nested in the running operation; whatever the input, a
// second one does not start there. UI thread only.
class TOperationGate {
 public:
  bool Running() const { return running_; }

  // The gate held for as long as it lives; false when another holds it.
  class TTurn {
   public:
    explicit TTurn(TOperationGate& gate) : gate_(gate.running_ ? nullptr : &gate) {
      if (gate_) gate_->running_ = true;
    }
    ~TTurn() {
      if (gate_) gate_->running_ = false;
    }
    TTurn(const TTurn&) = delete;
    TTurn& operator=(const TTurn&) = delete;
    explicit operator bool() const { return gate_ != nullptr; }

   private:
    TOperationGate* gate_;
  };

 private:
  bool running_ = false;
};

}  // namespace mi::app
