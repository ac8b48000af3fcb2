/*
 * Lets tests act on the wizard and wait for the results while running inside the wx main loop.
 * Click and PressKey call handlers synchronously, whereas effects that pass through GTK or the X
 * server need Settle or SettleUntil before they can be checked.
 */
#include "gui_support.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>

#include "platform/process_exit.h"

namespace mi::test {

void Click(wxWindow* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

void PressKey(wxWindow* target, int keyCode) {
  wxKeyEvent event(wxEVT_KEY_DOWN);
  event.m_keyCode = keyCode;
  event.SetEventObject(target);
  target->GetEventHandler()->ProcessEvent(event);
}

void Settle() {
  wxTheApp->ProcessPendingEvents();
  // Bounded: a widget that keeps posting events must not hang the suite.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (gtk_events_pending() && std::chrono::steady_clock::now() < until) gtk_main_iteration_do(FALSE);
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();  // deletes windows whose Destroy was deferred
}

bool SettleUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < until) {
    // The sync waits until the server has handled the requests sent so far, so Settle finds the
    // events they caused.
    gdk_display_sync(gdk_display_get_default());
    Settle();
  }
  return done();
}

wxSize RealClientSize(wxWindow* frame) {
  const wxSize expected = frame->GetClientSize();
  GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
  auto real = [&] { return wxSize(gdk_window_get_width(window), gdk_window_get_height(window)); };
  // The X server answers a resize asynchronously.
  SettleUntil([&] { return real() == expected; });
  return real();
}

TObservedForm& WizardTest::Open(std::vector<std::string> params) {
  platform::SetProcessEnder([this](int code) { endedWith.push_back(code); });
  form = app::TMainWindow::Create<TObservedForm>(std::move(params));
  form->Show();
  Settle();
  return *form;
}

void WizardTest::TearDown() {
  if (form) form->Destroy();
  // Settling comes before the ender is replaced, because the recorder captures this fixture and
  // the window may still use it while going away.
  Settle();
  platform::SetProcessEnder({});
}

}  // namespace mi::test
