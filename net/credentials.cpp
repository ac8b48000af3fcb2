/*
 * Keeps one process-wide prompt behind a mutex and overwrites credential strings before they are
 * let go. Setting, testing and calling the prompt share two function-local statics, built on first
 * use.
 */
#include "net/credentials.h"

#include <mutex>

#include "platform/secure_zero.h"
#include "platform/ui_loop.h"

namespace mi::net {

namespace {

std::mutex& PromptMutex() {
  static std::mutex mutex;
  return mutex;
}

TCredentialsPrompt& Prompt() {
  static TCredentialsPrompt prompt;
  return prompt;
}

}  // namespace

// Growing to the capacity never reallocates, so the bytes overwritten are the text's own buffer.
void WipeText(std::string& text) {
  // The whole buffer: a shorter text may have left older bytes behind it.
  text.resize(text.capacity());
  if (!text.empty()) platform::SecureZero(text.data(), text.size());
  text.clear();
}

TCredentials::~TCredentials() { Wipe(); }

void TCredentials::Wipe() {
  WipeText(user);
  WipeText(password);
}

void SetCredentialsPrompt(TCredentialsPrompt prompt) {
  std::lock_guard lock(PromptMutex());
  Prompt() = std::move(prompt);
}

bool HasCredentialsPrompt() {
  std::lock_guard lock(PromptMutex());
  return static_cast<bool>(Prompt());
}

bool PromptForCredentials(const TCredentialsRequest& request, const std::function<bool()>& cancelled,
                          TCredentials& answer) {
  TCredentialsPrompt prompt;
  {
    // Only the copy is made under the lock. The prompt runs unlocked, so a question that stays
    // open blocks no other thread here.
    std::lock_guard lock(PromptMutex());
    prompt = Prompt();
  }
  if (!prompt) return false;
  if (!platform::UiLoop().IsUiThread()) return false;  // windows live on the UI thread only
  return prompt(request, cancelled, answer);
}

}  // namespace mi::net
