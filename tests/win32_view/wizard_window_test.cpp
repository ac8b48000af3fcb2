#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

#include <commctrl.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analytics/tracker.h"
#include "app/core/wizard_texts.h"
#include "app/win32/hint_balloon.h"
#include "app/win32/main_window.h"
#include "app/win32/wizard_fonts.h"
#include "support/modal_dialog_watch.h"
#include "net/cancel_hook.h"
#include "net/collect_server.h"
#include "platform/app_exception_event.h"
#include "platform/process_exit.h"
#include "platform/ui_loop.h"
#include "platform/win32/win32_ui_loop.h"
#include "promo/adds_downloader.h"
#include "support/bounded_wait.h"
#include "thread_names.h"

namespace {

using mi::app::TBottomPage;
using mi::app::TMainWindow;
using mi::app::TTopPage;
using mi::test::TModalDialogWatch;

// A message box as the user saw it.
struct TSeen {
  std::wstring caption;
  std::wstring text;
  bool operator==(const TSeen&) const = default;
};
using Seen = std::vector<TSeen>;

// Answers the next message box with the button answer, noting what it said.
class TAnswer {
 public:
  TAnswer(int answer)
      : watch_([this, answer](HWND box) {
          seen_.push_back({TModalDialogWatch::WindowText(box), TModalDialogWatch::WindowText(::GetDlgItem(box, 0xFFFF))});
          ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        }) {}
  const Seen& Boxes() const { return seen_; }

 private:
  Seen seen_;
  TModalDialogWatch watch_;
};

std::wstring Wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

// The windows' analytics hits go to a collect server of this process, never
// to the demo's ports, where a refused hit would be retried as the program
// ends. Made before the first test, kept until the process ends.
class TCollectSink : public testing::Environment {
 public:
  void SetUp() override {
    static mi::test::TCollectServer* sink = new mi::test::TCollectServer;
    mi::analytics::TTrackerSetup setup;
    setup.collectHost = sink->Host();
    mi::analytics::SetGoogleAnalyticTrackerSetup(setup);
  }
};
const testing::Environment* const kCollectSink = testing::AddGlobalTestEnvironment(new TCollectSink);

// One loop for the whole program: the ad fetch and the tracker may post to
// it after a test's window has gone.
mi::platform::TWin32UiLoop& Loop() {
  static mi::platform::TWin32UiLoop* loop = [] {
    auto made = mi::platform::TWin32UiLoop::Create();
    auto* raw = made ? made->release() : nullptr;
    if (raw) mi::platform::SetUiLoop(raw);
    return raw;
  }();
  return *loop;
}

// The window with the link request answered here, without a network.
class TTestedWindow : public TMainWindow {
 public:
  using TMainWindow::TMainWindow;
  std::function<void(bool& failed, std::string& reply)> request;
  // Without the machine's fingerprint, which WMI under wine can take a
  // minute to give on a busy machine.
  std::string GetClientId() override { return "test-client"; }

 protected:
  void RequestDownloadLink(bool& failed, std::string& reply) override {
    if (request) request(failed, reply);
  }
};

std::exception_ptr g_caught;
void NoteException(std::exception_ptr error) { g_caught = error; }

SIZE ClientSize(HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  return {client.right, client.bottom};
}

RECT PlaceInParent(HWND control) {
  RECT box;
  ::GetWindowRect(control, &box);
  ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&box), 2);
  return box;
}

// A setup host whose download sends a few bytes and then nothing until the
// host goes; it counts the requests for the setup.
class TStallingSetupHost {
 public:
  TStallingSetupHost() {
    auto setup = [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content_provider(1000000, "application/octet-stream",
                               [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset == 0) return sink.write("MZ", 2);
                                 while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                 return false;
                               });
    };
    server_.Get("/setup.exe", setup);
    server_.Post("/setup.exe", setup);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    mi::test::WaitUntil([this] { return server_.is_running(); }, std::chrono::seconds(10));
  }
  ~TStallingSetupHost() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/setup.exe"; }
  std::atomic<int> requests{0};

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
};

bool Ticked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

class WizardWindowTest : public testing::Test {
 public:
  void SetUp() override {
    ASSERT_NE(&Loop(), nullptr);
    mi::platform::SetProcessEnder([this](int code) { exits_.push_back(code); });
    ticker_ = Loop().CreateTimer(10, [] {});
    ticker_->Start();
    g_caught = nullptr;
  }
  void TearDown() override {
    window_.reset();
    mi::promo::GetAddsDownloader().StopFetches();
    Loop().SetMessageFilter(nullptr);
    mi::platform::SetProcessEnder({});
  }

  // No ad zone: the fetch fails at once, without a connection.
  void Make(std::vector<std::string> params = {}) {
    mi::app::TProductValues product = mi::app::MerquillForCartora();
    product.adZoneUrl = "";
    window_ = std::make_unique<TTestedWindow>(std::move(params), product);
    ASSERT_TRUE(window_->Create()) << "no window was made: wine needs an X display (scripts/xvfb.sh)";
    Loop().SetMessageFilter([this](MSG& msg) { return window_ && window_->PreTranslateMessage(msg); });
    ::ShowWindow(window_->Handle(), SW_SHOW);
    ::SetForegroundWindow(window_->Handle());
    // What the creation queued for once the window is up (the first focus
    // among it) has run before a test's input comes.
    Settle();
  }

  void Pump(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) Loop().HandleOneMessage();
  }
  bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) Loop().HandleOneMessage();
    return done();
  }
  // A key as the user's keyboard queues it, for the control that has the focus.
  void PostKey(HWND control, WPARAM key) {
    ::PostMessageW(control, WM_KEYDOWN, key, 1);
    ::PostMessageW(control, WM_KEYUP, key, 0xC0000001);
    Settle();
  }
  void PostClick(HWND control) {
    ::PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Settle();
  }
  // What was posted so far has been handled, and what that posted in turn:
  // the loop runs one queued call a turn, behind the messages queued before
  // it. A fixed pump alone could end before a starved thread's first turn.
  void Settle() {
    for (int turn = 0; turn < 2; ++turn) {
      auto done = std::make_shared<bool>(false);
      Loop().Post([done] { *done = true; });
      ASSERT_TRUE(PumpUntil([done] { return *done; }));
    }
    Pump(std::chrono::milliseconds(100));
  }
  void Tick(HWND box) { ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0); }
  // A key where the keyboard sends it: to the control with the focus.
  void Type(WPARAM key) { PostKey(::GetFocus(), key); }

  std::unique_ptr<mi::platform::IUiTimer> ticker_;
  std::unique_ptr<TTestedWindow> window_;
  std::vector<int> exits_;
};

TEST_F(WizardWindowTest, ClientSizesOfEveryStateAt96Dpi) {
  Make();
  if (window_->Dpi() != 96) GTEST_SKIP() << "the display is not at 96 DPI";
  struct {
    const char* state;
    TTopPage top;
    TBottomPage bottom;
    bool marqueeCancel;
    SIZE size;
  } cases[] = {
      {"start", TTopPage::kMain, TBottomPage::kInput, true, {534, 352}},
      {"update", TTopPage::kUpdate, TBottomPage::kUpdateBottom, true, {534, 184}},
      {"download with a promo picture", TTopPage::kPromo, TBottomPage::kProgress, true, {534, 289}},
      {"download with an ad", TTopPage::kOnlineAds, TBottomPage::kProgress, true, {534, 289}},
      {"link request", TTopPage::kProgressTop, TBottomPage::kMarquee, true, {534, 249}},
      {"setup running", TTopPage::kProgressTop, TBottomPage::kMarquee, false, {534, 214}},
  };
  for (const auto& c : cases) {
    window_->ShowTopPage(c.top);
    window_->ShowBottomPage(c.bottom);
    if (!c.marqueeCancel) window_->HideMarqueeCancel();
    const SIZE size = ClientSize(window_->Handle());
    EXPECT_EQ(size.cx, c.size.cx) << c.state;
    EXPECT_EQ(size.cy, c.size.cy) << c.state;
  }
}

TEST_F(WizardWindowTest, UpdateModeStartsOnTheUpdatePages) {
  Make({"/update", "https://localhost/setup.exe", "2.8", "1234"});
  EXPECT_EQ(window_->ActiveTopPage(), TTopPage::kUpdate);
  EXPECT_EQ(window_->ActiveBottomPage(), TBottomPage::kUpdateBottom);
  wchar_t title[128] = {};
  ::GetWindowTextW(window_->Handle(), title, 128);
  EXPECT_EQ(std::wstring(title), L"Update - Merquill for Cartora");
  EXPECT_EQ(window_->HeadlineText(), "Merquill for Cartora v2.8 is available for download");
  if (window_->Dpi() == 96) {
    EXPECT_EQ(ClientSize(window_->Handle()).cy, 184);
  }
}

TEST_F(WizardWindowTest, ANewDpiScalesTheWholeLayout) {
  Make();
  const int before = window_->Dpi();
  RECT suggested;
  ::GetWindowRect(window_->Handle(), &suggested);
  ::SendMessageW(window_->Handle(), WM_DPICHANGED, MAKEWPARAM(2 * before, 2 * before),
                 reinterpret_cast<LPARAM>(&suggested));
  const int scale = 2 * before;
  const SIZE size = ClientSize(window_->Handle());
  EXPECT_EQ(size.cx, ::MulDiv(534, scale, 96));
  EXPECT_EQ(size.cy, ::MulDiv(145, scale, 96) + ::MulDiv(207, scale, 96));
  const RECT proceed = PlaceInParent(window_->btDownload);
  EXPECT_EQ(proceed.left, ::MulDiv(157, scale, 96));
  EXPECT_EQ(proceed.top, ::MulDiv(161, scale, 96));
  EXPECT_EQ(proceed.right - proceed.left, ::MulDiv(226, scale, 96));
  LOGFONTW header{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(window_->lbHeader, WM_GETFONT, 0, 0)), sizeof header, &header);
  EXPECT_EQ(header.lfHeight, ::MulDiv(23, scale, 96));
  EXPECT_EQ(header.lfWeight, FW_BOLD);
  // The window text: characters 11 pixels high at 96 DPI, Tahoma 8 pt.
  LOGFONTW text{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(window_->lblLicenseAgreement, WM_GETFONT, 0, 0)), sizeof text,
               &text);
  EXPECT_EQ(text.lfHeight, -::MulDiv(11, scale, 96));
  EXPECT_EQ(std::wstring(text.lfFaceName), mi::app::WizardFontFace());
}

TEST_F(WizardWindowTest, TheCancelHookActsAfterTheConfirmationOnRealInput) {
  Make();
  struct {
    const char* input;
    std::function<void(WizardWindowTest&, HWND)> press;
    int answer;
    bool cancelled;
  } cases[] = {
      {"mouse, confirmed", [](WizardWindowTest& t, HWND b) { t.PostClick(b); }, IDYES, true},
      {"mouse, declined", [](WizardWindowTest& t, HWND b) { t.PostClick(b); }, IDNO, false},
      {"Enter, confirmed", [](WizardWindowTest& t, HWND b) { t.PostKey(b, VK_RETURN); }, IDYES, true},
      {"Space, confirmed", [](WizardWindowTest& t, HWND b) { t.PostKey(b, VK_SPACE); }, IDYES, true},
  };
  window_->ShowPage(mi::app::TWizardPage::kProgress);
  for (const auto& c : cases) {
    window_->SetCancelPressed(false);
    TAnswer answer(c.answer);
    int cancels = 0;
    mi::net::TCancelHook hook;
    hook.Install(window_->CancelButton(), [&] { ++cancels; });
    ::SetFocus(window_->btCancel);
    c.press(*this, window_->btCancel);
    EXPECT_TRUE(PumpUntil([&] { return !answer.Boxes().empty(); })) << c.input;
    Pump(std::chrono::milliseconds(200));
    hook.Restore();
    EXPECT_EQ(answer.Boxes(), (Seen{{L"Confirm", Wide(mi::app::kCancelQuestion)}})) << c.input;
    EXPECT_EQ(cancels, c.cancelled ? 1 : 0) << c.input;
    EXPECT_EQ(window_->CancelPressed(), c.cancelled) << c.input;
  }
  EXPECT_TRUE(exits_.empty());
}

TEST_F(WizardWindowTest, ProceedHintsAtTheFirstUntickedBoxOnly) {
  Make();
  struct {
    bool license, serviceLevel;
    HWND TMainWindow::*anchor;
    std::string hint;
  } cases[] = {
      {false, false, &TMainWindow::chkAgreeWithLicense, "Please accept License agreement"},
      {false, true, &TMainWindow::chkAgreeWithLicense, "Please accept License agreement"},
      {true, false, &TMainWindow::chkAgreeWithLevelAgreement, "Please accept Service Level agreement"},
  };
  for (const auto& c : cases) {
    ::SendMessageW(window_->chkAgreeWithLicense, BM_SETCHECK, c.license ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessageW(window_->chkAgreeWithLevelAgreement, BM_SETCHECK, c.serviceLevel ? BST_CHECKED : BST_UNCHECKED,
                   0);
    PostClick(window_->btDownload);
    // Under wine the first balloon may come after the click's pause: wait for it.
    EXPECT_TRUE(PumpUntil([&] { return window_->Hint().IsShowing(); }));
    EXPECT_EQ(window_->Hint().Anchor(), (*window_).*c.anchor);
    EXPECT_EQ(window_->Hint().Text(), c.hint);
    EXPECT_EQ(window_->ActiveBottomPage(), TBottomPage::kInput);
  }
  // The next input takes it away.
  PostKey(window_->chkAgreeWithLicense, VK_SPACE);
  EXPECT_FALSE(window_->Hint().IsShowing());
}

TEST_F(WizardWindowTest, EnterOnABoxMovesOnUntilBothAreTickedThenProceeds) {
  Make();
  int requests = 0;
  window_->request = [&](bool& failed, std::string& reply) {
    ++requests;
    failed = true;
    reply = "The service cannot be reached";
  };
  Tick(window_->chkAgreeWithLicense);
  ::SetFocus(window_->chkAgreeWithLicense);
  PostKey(window_->chkAgreeWithLicense, VK_RETURN);
  EXPECT_TRUE(Ticked(window_->chkAgreeWithLicense)) << "Enter never toggles a box";
  EXPECT_EQ(::GetFocus(), window_->chkAgreeWithLevelAgreement);
  PostKey(window_->chkAgreeWithLevelAgreement, VK_RETURN);
  EXPECT_EQ(::GetFocus(), window_->btDownload);
  PostKey(window_->btDownload, VK_TAB);
  EXPECT_EQ(::GetFocus(), window_->chkAgreeWithLicense) << "Tab goes round the page";
  EXPECT_EQ(requests, 0);
  EXPECT_FALSE(window_->Hint().IsShowing());

  Tick(window_->chkAgreeWithLevelAgreement);
  TAnswer answer(IDOK);
  PostKey(window_->chkAgreeWithLevelAgreement, VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return !answer.Boxes().empty(); }));
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(answer.Boxes(), (Seen{{L"Warning", L"The service cannot be reached"}}));
  EXPECT_EQ(window_->ActiveBottomPage(), TBottomPage::kInput);
}

TEST_F(WizardWindowTest, EnterOnProceedPressesIt) {
  Make();
  TAnswer answer(IDOK);
  int requests = 0;
  window_->request = [&](bool& failed, std::string& reply) {
    ++requests;
    failed = true;
    reply = "No link today";
  };
  Tick(window_->chkAgreeWithLicense);
  Tick(window_->chkAgreeWithLevelAgreement);
  ::SetFocus(window_->btDownload);
  PostKey(window_->btDownload, VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return !answer.Boxes().empty(); }));
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(answer.Boxes(), (Seen{{L"Warning", L"No link today"}}));
}

TEST_F(WizardWindowTest, EscapeAsksBeforeTheWindowCloses) {
  Make();
  struct {
    int answer;
    std::vector<int> exits;
  } cases[] = {{IDNO, {}}, {IDYES, {0}}};
  for (const auto& c : cases) {
    TAnswer answer(c.answer);
    exits_.clear();
    PostKey(window_->chkAgreeWithLicense, VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !answer.Boxes().empty(); }));
    Pump(std::chrono::milliseconds(100));
    EXPECT_EQ(answer.Boxes(), (Seen{{L"Confirm", Wide(mi::app::kExitQuestion)}}));
    EXPECT_EQ(exits_, c.exits);
  }
}

TEST_F(WizardWindowTest, AnExceptionInAHandlerReachesTheEventAndTheLoopGoesOn) {
  Make();
  mi::platform::SetAppExceptionEvent(&NoteException);
  window_->request = [](bool&, std::string&) { throw std::runtime_error("handler failed"); };
  Tick(window_->chkAgreeWithLicense);
  Tick(window_->chkAgreeWithLevelAgreement);
  PostClick(window_->btDownload);
  ASSERT_TRUE(PumpUntil([] { return g_caught != nullptr; }));
  EXPECT_THROW(std::rethrow_exception(g_caught), std::runtime_error);
  // Still a working window.
  ::SendMessageW(window_->chkAgreeWithLicense, BM_SETCHECK, BST_UNCHECKED, 0);
  PostClick(window_->btDownload);
  EXPECT_TRUE(window_->Hint().IsShowing());
}

TEST_F(WizardWindowTest, EveryControlHasANameAScreenReaderReads) {
  Make();
  std::vector<std::string> unnamed;
  for (HWND page = ::GetWindow(window_->Handle(), GW_CHILD); page; page = ::GetWindow(page, GW_HWNDNEXT)) {
    for (HWND control = ::GetWindow(page, GW_CHILD); control; control = ::GetWindow(control, GW_HWNDNEXT)) {
      wchar_t className[32] = {};
      ::GetClassNameW(control, className, 32);
      if (::lstrcmpiW(className, L"BUTTON") != 0) continue;
      wchar_t text[256] = {};
      ::GetWindowTextW(control, text, 256);
      // A check box is named by the label just before it.
      HWND label = ::GetWindow(control, GW_HWNDPREV);
      if (!text[0] && label) ::GetWindowTextW(label, text, 256);
      if (!text[0]) unnamed.push_back("button " + std::to_string(::GetDlgCtrlID(control)));
    }
  }
  EXPECT_TRUE(unnamed.empty()) << unnamed.front();
}

TEST_F(WizardWindowTest, ThePromotionTakesTheTopAreaUntilItStops) {
  Make();
  window_->ShowPage(mi::app::TWizardPage::kProgress);
  window_->StartPromotion();
  EXPECT_TRUE(PumpUntil([&] { return window_->ActiveTopPage() == TTopPage::kPromo; }));
  if (window_->Dpi() == 96) {
    EXPECT_EQ(ClientSize(window_->Handle()).cy, 289);
  }
  // The promotion stops where a download ends: back on the start pages.
  TAnswer answer(IDOK);
  mi::app::ReturnToStartPage(*window_, "Stopped");
  EXPECT_EQ(answer.Boxes(), (Seen{{L"Warning", L"Stopped"}}));
  EXPECT_EQ(window_->ActiveTopPage(), TTopPage::kMain);
}

// The operation runs inside the key that started it, and its waits handle
// the window's messages: the focus follows each page, so Tab reaches the
// visible Cancel and no key (Tab, Tab, Enter; Enter again) presses a start
// button left on a hidden page. One link request, one download.
TEST_F(WizardWindowTest, KeysDuringAKeyboardStartReachOnlyThePageOnShow) {
  Make();
  TStallingSetupHost host;
  int requests = 0;
  std::vector<HWND> focusDuringRequest;
  std::vector<HWND> focusDuringDownload;
  std::size_t downloadThreads = 0;
  // On the download page, from inside the download's wait.
  auto onDownloadPage = [&] {
    ASSERT_TRUE(
        PumpUntil([&] { return host.requests > 0 && window_->ActiveBottomPage() == TBottomPage::kProgress; }));
    Type(VK_TAB);
    focusDuringDownload.push_back(::GetFocus());
    Type(VK_TAB);
    focusDuringDownload.push_back(::GetFocus());
    for (int press = 0; press < 2; ++press) {
      // Enter on the focused Cancel asks (what the user sees of that is
      // TheCancelHookActsAfterTheConfirmationOnRealInput's); No goes on.
      TAnswer no(IDNO);
      Type(VK_RETURN);
    }
    EXPECT_FALSE(window_->CancelPressed());
    downloadThreads = mi::test::ThreadNames().count("mi-download");
    TAnswer yes(IDYES);
    ::SendMessageW(window_->btCancel, BM_CLICK, 0, 0);
  };
  window_->request = [&](bool& failed, std::string& reply) {
    ++requests;
    // On the link request's pages, as the request shows them, from inside
    // its wait.
    window_->ShowPage(mi::app::TWizardPage::kProgressHeader);
    window_->ShowPage(mi::app::TWizardPage::kMarquee);
    focusDuringRequest.push_back(::GetFocus());
    Type(VK_TAB);
    Type(VK_TAB);
    Type(VK_RETURN);
    Type(VK_RETURN);
    focusDuringRequest.push_back(::GetFocus());
    reply = "success||" + host.Url();
    Loop().Post(onDownloadPage);
  };
  Tick(window_->chkAgreeWithLicense);
  Tick(window_->chkAgreeWithLevelAgreement);
  // Enter on a ticked box proceeds.
  ::SetFocus(window_->chkAgreeWithLevelAgreement);
  Type(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return !exits_.empty(); })) << "the confirmed cancel ends the program";

  EXPECT_EQ(requests, 1);
  EXPECT_EQ(host.requests, 1);
  EXPECT_EQ(downloadThreads, 1u);
  // The link request's page has no tab stop: the window keeps the focus.
  EXPECT_EQ(focusDuringRequest, (std::vector<HWND>{window_->Handle(), window_->Handle()}));
  EXPECT_EQ(focusDuringDownload, (std::vector<HWND>{window_->btCancel, window_->btCancel}));
}

// Without a mouse: Escape asks the exit question on every page, Enter with
// the focus on no control presses the page's default button, Tab goes round
// the visible tab stops only.
TEST_F(WizardWindowTest, EveryPageAnswersTheKeyboard) {
  Make({"/update", "ftp://127.0.0.1/setup.exe", "2.8", "0"});
  for (TBottomPage page : {TBottomPage::kUpdateBottom, TBottomPage::kInput, TBottomPage::kProgress,
                           TBottomPage::kMarquee}) {
    SCOPED_TRACE(static_cast<int>(page));
    window_->ShowBottomPage(page);
    TAnswer answer(IDNO);
    Type(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !answer.Boxes().empty(); }));
    EXPECT_EQ(answer.Boxes(), (Seen{{L"Confirm", Wide(mi::app::kExitQuestion)}}));
  }
  EXPECT_TRUE(exits_.empty());

  // The update page: neither button is a tab stop; Enter installs.
  window_->ShowBottomPage(TBottomPage::kUpdateBottom);
  EXPECT_EQ(::GetFocus(), window_->Handle());
  Type(VK_TAB);
  EXPECT_EQ(::GetFocus(), window_->Handle());
  TAnswer answer(IDOK);
  Type(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return !answer.Boxes().empty(); }));
  ASSERT_EQ(answer.Boxes().size(), 1u);
  EXPECT_NE(answer.Boxes()[0].text.find(L"not an http or https address"), std::wstring::npos)
      << "Install ran and refused the address";

  // The agreement page: Tab goes round its three stops.
  window_->ShowBottomPage(TBottomPage::kInput);
  EXPECT_EQ(::GetFocus(), window_->chkAgreeWithLicense);
  std::vector<HWND> round;
  for (int i = 0; i < 3; ++i) {
    Type(VK_TAB);
    round.push_back(::GetFocus());
  }
  EXPECT_EQ(round, (std::vector<HWND>{window_->chkAgreeWithLevelAgreement, window_->btDownload,
                                      window_->chkAgreeWithLicense}));
}

// A box without a caption draws no focus mark of its own: its label shows
// one while the box has the focus.
TEST_F(WizardWindowTest, TheFocusedBoxIsMarkedAtItsLabel) {
  Make();
  auto marked = [](HWND label) {
    ::RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // The dotted line: one of two neighbouring pixels of its top edge.
    HDC dc = ::GetDC(label);
    const bool drawn = ::GetPixel(dc, 0, 0) != ::GetSysColor(COLOR_BTNFACE) ||
                       ::GetPixel(dc, 1, 0) != ::GetSysColor(COLOR_BTNFACE);
    ::ReleaseDC(label, dc);
    return drawn;
  };
  ::SetFocus(window_->chkAgreeWithLicense);
  Type(VK_TAB);
  ASSERT_EQ(::GetFocus(), window_->chkAgreeWithLevelAgreement);
  Pump(std::chrono::milliseconds(100));
  EXPECT_TRUE(marked(window_->lblServiceLevelAgreement));
  EXPECT_FALSE(marked(window_->lblLicenseAgreement));
  Type(VK_TAB);
  Pump(std::chrono::milliseconds(100));
  EXPECT_FALSE(marked(window_->lblServiceLevelAgreement)) << "the focus is on Proceed";
}

}  // namespace
