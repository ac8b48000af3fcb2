#include "app/win32/main_window.h"

#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/core/warning_text.h"
#include "app/core/wizard_logo.h"
#include "app/win32/agreement_viewer.h"
#include "app/win32/dpi_scale.h"
#include "app/win32/guarded_result.h"
#include "app/win32/hint_balloon.h"
#include "app/win32/percent_bar.h"
#include "app/win32/picture_control.h"
#include "app/win32/wizard_fonts.h"
#include "app/win32/wizard_ids.h"
#include "cobranding/installer_cobranding.h"
#include "platform/ui_loop.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"
#include "promo/adds_downloader.h"
#include "promo/promo_info.h"
#include "promo/promo_pictures.h"
#include "promo/promotion.h"

namespace mi::app {

namespace {

constexpr COLORREF kLinkColour =
    RGB(layout::kLinkColour.red, layout::kLinkColour.green, layout::kLinkColour.blue);

bool IsLink(HWND control) {
  return control && ::GetPropW(control, kLinkProperty) != nullptr;
}

bool IsEnterKey(WPARAM key) {
  return key == VK_RETURN;
}

// The button's own class decides: check boxes and push buttons differ.
bool IsPushButton(HWND control) {
  wchar_t name[16] = {};
  ::GetClassNameW(control, name, 16);
  if (::lstrcmpiW(name, L"BUTTON") != 0)
    return false;
  const LONG_PTR type = ::GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool IsTicked(HWND box) {
  return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace

struct TMainWindow::TProcedure {
  static LRESULT CALLBACK Window(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* self =
          static_cast<TMainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      self->window_ = window;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TMainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
      return ::DefWindowProcW(window, message, wParam, lParam);
    return Guarded(0, [&] { return self->OnMessage(message, wParam, lParam); });
  }

  // A page hands its controls' notices to the window and colours its links.
  static LRESULT CALLBACK Page(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return Guarded(0, [&]() -> LRESULT {
      switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
          return ::SendMessageW(::GetAncestor(page, GA_ROOT), message, wParam, lParam);
        case WM_CTLCOLORSTATIC: {
          HDC dc = reinterpret_cast<HDC>(wParam);
          ::SetBkMode(dc, TRANSPARENT);
          ::SetTextColor(dc, IsLink(reinterpret_cast<HWND>(lParam))
                                 ? kLinkColour
                                 : ::GetSysColor(COLOR_WINDOWTEXT));
          return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_SETCURSOR:
          if (IsLink(reinterpret_cast<HWND>(wParam)) && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
            return TRUE;
          }
          break;
        default:
          break;
      }
      return ::DefWindowProcW(page, message, wParam, lParam);
    });
  }

  // An agreement label: a check box without a caption draws no focus mark,
  // so the label beside it draws one around its text while the box has the
  // focus, where a box's own caption would show it. Always in full, so the
  // mark is drawn once over a fresh label.
  static LRESULT CALLBACK MarkingLabel(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto original = reinterpret_cast<WNDPROC>(::GetPropW(label, kLabelProcedureProperty));
    if (!original)
      return ::DefWindowProcW(label, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      ::SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
      ::RemovePropW(label, kLabelProcedureProperty);
      ::RemovePropW(label, kMarkedBoxProperty);
      return ::CallWindowProcW(original, label, message, wParam, lParam);
    }
    if (message == WM_PAINT)
      ::InvalidateRect(label, nullptr, TRUE);
    const LRESULT result = ::CallWindowProcW(original, label, message, wParam, lParam);
    HWND box = static_cast<HWND>(::GetPropW(label, kMarkedBoxProperty));
    if (message == WM_PAINT && box && ::GetFocus() == box &&
        !(::SendMessageW(box, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
      if (HDC dc = ::GetDC(label)) {
        RECT client;
        ::GetClientRect(label, &client);
        ::DrawFocusRect(dc, &client);
        ::ReleaseDC(label, dc);
      }
    }
    return result;
  }
};

TMainWindow::TMainWindow(std::vector<std::string> params, TProductValues product)
    : controller_(
          std::make_unique<TWizardController>(*this, std::move(params), std::move(product))) {}

TMainWindow::~TMainWindow() {
  *alive_ = false;
  hint_.reset();
  // Its timers and beacons before the pictures it shows.
  promotion_.reset();
  // The close hit, before the window's parts go.
  controller_.reset();
  cancelButton_.reset();
  marqueeCancelButton_.reset();
  if (window_) {
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
  }
}

void TMainWindow::RunLater(std::function<void()> work) {
  std::weak_ptr<bool> alive = alive_;
  platform::UiLoop().Post([alive, work = std::move(work)] {
    if (auto still = alive.lock(); still && *still)
      work();
  });
}

platform::TStatus TMainWindow::Create() {
  static const bool registered = [] {
    WNDCLASSEXW page{};
    page.cbSize = sizeof page;
    page.lpfnWndProc = &TProcedure::Page;
    page.hInstance = ::GetModuleHandleW(nullptr);
    page.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    page.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    page.lpszClassName = kPageClass;
    WNDCLASSEXW frame = page;
    frame.lpfnWndProc = &TProcedure::Window;
    frame.lpszClassName = kWizardClass;
    frame.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    return ::RegisterClassExW(&page) != 0 && ::RegisterClassExW(&frame) != 0;
  }();
  if (!registered)
    return platform::LastWin32Error("The wizard's window classes cannot be registered");

  if (!::CreateWindowExW(WS_EX_CONTROLPARENT, kWizardClass,
                         platform::Widen(controller_->ApplicationTitle()).c_str(),
                         WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, CW_USEDEFAULT,
                         CW_USEDEFAULT, ScaleToDpi(layout::kClientWidth, kLayoutDpi), 400, nullptr,
                         nullptr, ::GetModuleHandleW(nullptr), this))
    return platform::LastWin32Error("The wizard's window cannot be made");
  dpi_ = WindowDpi(window_);
  fonts_ = std::make_unique<TWizardFonts>(dpi_);
  hint_ = std::make_unique<THintBalloon>(window_);

  // The creation steps, in the other view's order.
  controller_->seams.clientId = [this] { return GetClientId(); };
  controller_->seams.requestLink = [this](bool& failed, std::string& reply) {
    RequestDownloadLink(failed, reply);
  };
  controller_->seams.serviceUrl = [this] { return DownloadLinkServiceUrl(); };
  controller_->seams.registryFolder = [this] { return RegistryFolder(); };
  controller_->seams.signaturePolicy = [this] { return SignaturePolicy(); };
  controller_->Start();
  // Only the first pages' controls before the window shows; the rest once
  // it is up (made and measured here, they held its first showing back).
  AddPages();
  logo_ = WizardLogo(cobranding::GetInstallerCobranding());
  if (controller_->UpdateMode()) {
    BuildPage(TTopPage::kUpdate);
    BuildPage(TBottomPage::kUpdateBottom);
  } else {
    BuildPage(TTopPage::kMain);
    BuildPage(TBottomPage::kInput);
  }
  controller_->ShowFirstPages();
  // Centred on the work area of the window's monitor.
  RECT outer;
  ::GetWindowRect(window_, &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    const RECT& work = monitor.rcWork;
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    ::SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                   work.top + (work.bottom - work.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RunLater([this] { BuildRemainingPages(); });
  RunLater([this] { controller_->WindowUp(); });
  return {};
}

void TMainWindow::CreatePromotion() {
  promo::TPromotion::TViewParts parts{
      PromoImage,
      imgOnlineAdds,
      [this] { ShowTopPage(TTopPage::kPromo); },
      [this] { ShowTopPage(TTopPage::kOnlineAds); },
      [](promo::TPromoInfo& list) { list.AddItems(kPromoItems); },
  };
  promotion_ = std::make_unique<promo::TPromotion>(std::move(parts), promo::GetAddsDownloader(),
                                                   promo::PromoInfoSlot());
  imgOnlineAdds->SetClickHandler([this] { imgOnlineAddsClick(); });
  // The ad fetch once the window is up, where its threads no longer slow the
  // first paint; the ads are usually in when a download starts.
  // The built-in pictures once the fetch threads have ended: decoded beside
  // them, they raised the process's peak working set.
  RunLater([this] {
    promo::GetAddsDownloader().DownloadAndCacheAds(
        controller_->Product().adZoneUrl, kAdsToFetch,
        [] { promo::PromoPictures().Prefetch(kPromoItems); });
  });
}

void TMainWindow::imgOnlineAddsClick() {
  promotion_->OpenCurrentAdd();
}

const std::string& TMainWindow::CurrentAddUrl() const {
  static const std::string none;
  return promotion_ ? promotion_->CurrentAddUrl() : none;
}

// --- messages ---

LRESULT TMainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CLOSE:
      FormClose();
      return 0;
    case WM_SHOWWINDOW:
      // Focus once the window is up, on the agreement page's first box.
      if (wParam)
        RunLater([this] { FocusActivePage(); });
      break;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    // The hint belongs to the window's place and focus: it goes when either
    // changes, as a tooltip would.
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        HideHint();
      break;
    case WM_SIZE:
      // A page change resizes the window too; only a minimise hides it.
      if (wParam == SIZE_MINIMIZED)
        HideHint();
      break;
    case WM_MOVE:
    case WM_ACTIVATEAPP:
    case WM_LBUTTONDOWN:
      HideHint();
      break;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    default:
      break;
  }
  return ::DefWindowProcW(window_, message, wParam, lParam);
}

void TMainWindow::MarkFocusBeside(HWND label, HWND box) {
  if (!label || !box)
    return;
  const LONG_PTR original = ::GetWindowLongPtrW(label, GWLP_WNDPROC);
  ::SetPropW(label, kLabelProcedureProperty, reinterpret_cast<HANDLE>(original));
  ::SetPropW(label, kMarkedBoxProperty, box);
  ::SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TProcedure::MarkingLabel));
}

void TMainWindow::OnCommand(int id, int code) {
  if ((code == BN_SETFOCUS || code == BN_KILLFOCUS) &&
      (id == kIdLicenseBox || id == kIdServiceLevelBox)) {
    // The label draws the box's focus mark.
    ::InvalidateRect(id == kIdLicenseBox ? lblLicenseAgreement : lblServiceLevelAgreement, nullptr,
                     TRUE);
    return;
  }
  if (code != BN_CLICKED && code != STN_CLICKED)
    return;
  switch (id) {
    case kIdLicenseBox:
    case kIdServiceLevelBox:
      HideHint();
      break;
    case kIdProceed:
      btDownloadClick();
      break;
    case kIdLicenseLink:
      controller_->OpenAgreement(TAgreementBox::kLicense);
      break;
    case kIdServiceLevelLink:
      controller_->OpenAgreement(TAgreementBox::kServiceLevel);
      break;
    case kIdReleaseNotes:
      controller_->OpenReleaseNotes();
      break;
    case kIdProgressCancel:
      CancelButtonClick();
      break;
    case kIdMarqueeCancel:
      CancelMarqButtonClick();
      break;
    case kIdInstallUpdate:
      btUpdateUpdateBottomClick();
      break;
    case kIdCancelUpdate:
      controller_->CancelUpdate();
      break;
    default:
      break;
  }
}

bool TMainWindow::PreTranslateMessage(MSG& msg) {
  if (!window_ || (msg.hwnd != window_ && !::IsChild(window_, msg.hwnd)))
    return false;
  if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
      (msg.message == WM_KEYDOWN && !IsEnterKey(msg.wParam))) {
    // The next input takes the hint away.
    HideHint();
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
    FormClose();
    return true;
  }
  // The system's keys (Alt+F4) are the frame's, wherever the focus is.
  const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR;
  // No control of the window (the window itself, or a page) has the focus.
  const bool onWindow = msg.hwnd == window_ || ::GetParent(msg.hwnd) == window_;
  if (key && !onWindow && !CanAct(msg.hwnd)) {
    // A control that is hidden or disabled keeps no key: a button on a page
    // left behind would start its operation again.
    FocusActivePage();
    return true;
  }
  if (msg.message == WM_KEYDOWN && IsEnterKey(msg.wParam)) {
    HWND focused = msg.hwnd;
    if (onWindow) {
      PressDefaultButton();
      return true;
    }
    if (focused == chkAgreeWithLicense || focused == chkAgreeWithLevelAgreement) {
      controller_->EnterOnBox(focused == chkAgreeWithLicense ? TAgreementBox::kLicense
                                                             : TAgreementBox::kServiceLevel);
      return true;
    }
    if (IsPushButton(focused)) {
      // A click the button itself makes: its own release handling, and so
      // a cancel hook, runs after the owner's handler has asked the user.
      // The key's release goes to the confirmation box the click shows.
      ::SendMessageW(focused, BM_CLICK, 0, 0);
      return true;
    }
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1 &&
      (msg.hwnd == chkAgreeWithLicense || msg.hwnd == chkAgreeWithLevelAgreement)) {
    // The box's agreement, which its label opens for the mouse.
    OnCommand(msg.hwnd == chkAgreeWithLicense ? kIdLicenseLink : kIdServiceLevelLink, STN_CLICKED);
    return true;
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
    MoveFocus(msg.hwnd, ::GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  // The arrows between the controls that are tab stops.
  return !onWindow && ::IsDialogMessageW(window_, &msg) != FALSE;
}

bool TMainWindow::CanAct(HWND control) const {
  return ::IsWindowVisible(control) && ::IsWindowEnabled(control);
}

void TMainWindow::PressDefaultButton() {
  // Only a button the user could press.
  if (bottom_ == TBottomPage::kInput && CanAct(btDownload)) {
    controller_->PressDefaultButton(TWizardPage::kStart);
  } else if (bottom_ == TBottomPage::kUpdateBottom && CanAct(btUpdateUpdateBottom)) {
    controller_->PressDefaultButton(TWizardPage::kUpdate);
  }
}

std::vector<HWND> TMainWindow::TabStops() const {
  // The tab stops of the page on show, in their creation order: what the
  // user sees and can press, whatever each control's own flags say.
  std::vector<HWND> stops;
  for (HWND control = ::GetWindow(Page(bottom_), GW_CHILD); control;
       control = ::GetWindow(control, GW_HWNDNEXT)) {
    if ((::GetWindowLongPtrW(control, GWL_STYLE) & WS_TABSTOP) && CanAct(control))
      stops.push_back(control);
  }
  return stops;
}

void TMainWindow::MoveFocus(HWND from, bool backwards) {
  const std::vector<HWND> stops = TabStops();
  if (stops.empty())
    return;
  // Keyboard use: the focus marks show from here on, as the dialog
  // navigation would have them.
  ::SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  const auto at = std::find(stops.begin(), stops.end(), from);
  std::size_t next = 0;
  if (at != stops.end()) {
    const std::size_t index = static_cast<std::size_t>(at - stops.begin());
    next = backwards ? (index + stops.size() - 1) % stops.size() : (index + 1) % stops.size();
  } else if (backwards) {
    next = stops.size() - 1;
  }
  ::SetFocus(stops[next]);
}

void TMainWindow::FocusActivePage() {
  const std::vector<HWND> stops = TabStops();
  ::SetFocus(stops.empty() ? window_ : stops.front());
}

void TMainWindow::KeepFocusOnShow() {
  // Only a focus the window has: setting it would activate a window the
  // user has left (or one not shown yet).
  HWND focus = ::GetFocus();
  if (focus && (focus == window_ || ::IsChild(window_, focus)))
    FocusActivePage();
}

HWND TMainWindow::Box(TAgreementBox box) const {
  return box == TAgreementBox::kLicense ? chkAgreeWithLicense : chkAgreeWithLevelAgreement;
}

bool TMainWindow::Ticked(TAgreementBox box) const {
  return IsTicked(Box(box));
}

void TMainWindow::ShowHint(TAgreementBox box, const std::string& text) {
  hint_->ShowAt(Box(box), text);
}

void TMainWindow::HideHint() {
  if (hint_)
    hint_->Hide();
}

void TMainWindow::FocusAfter(TAgreementBox box) {
  MoveFocus(Box(box), false);
}

void TMainWindow::SetHeadline(const std::string& text) {
  ::SetWindowTextW(lUpdateMainLabel, platform::Widen(text).c_str());
}

void TMainWindow::ShowAgreement(TAgreementBox box) {
  if (box == TAgreementBox::kLicense) {
    ShowLicenseAgreement(window_);
  } else {
    ShowServiceLevelAgreement(window_);
  }
}

// --- dialogs, closing and cancelling ---

void TMainWindow::Warn(const std::string& text) {
  // The box shows a readable part; a reply of any size must not freeze it.
  ::MessageBoxW(window_, platform::Widen(WarningDialogText(text)).c_str(),
                platform::Widen(kWarningCaption).c_str(), MB_OK | MB_ICONWARNING);
}

void TMainWindow::Inform(const std::string& text) {
  ::MessageBoxW(window_, platform::Widen(text).c_str(),
                platform::Widen(kInformationCaption).c_str(), MB_OK | MB_ICONINFORMATION);
}

bool TMainWindow::AskYesNo(const std::string& question) {
  return ::MessageBoxW(window_, platform::Widen(question).c_str(),
                       platform::Widen(kConfirmCaption).c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace mi::app
