// The start-up yardstick with text: a frame of the wizard's client size and
// border style with what any real page shows (a 106x106 picture, an
// 18-pixel bold heading, two labelled check boxes and a button) in the
// default font, so fontconfig, Pango and a bold face are paid here too.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// The wizard's client area on its start page.
constexpr int kClientWidth = 534;
constexpr int kClientHeight = 352;
constexpr int kPictureSide = 106;

class TTextFrameApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Text Frame", wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    frame->SetClientSize(kClientWidth, kClientHeight);
    auto* page = new wxPanel(frame);
    wxImage picture(kPictureSide, kPictureSide);
    picture.SetRGB(wxRect(0, 0, kPictureSide, kPictureSide), 0x0B, 0x7A, 0x75);
    new wxStaticBitmap(page, wxID_ANY, wxBitmap(picture), wxPoint(16, 16));
    auto* heading = new wxStaticText(page, wxID_ANY, "Welcome to the installation", wxPoint(140, 24));
    wxFont bold = heading->GetFont();
    bold.SetPixelSize(wxSize(0, 18));
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    heading->SetFont(bold);
    new wxCheckBox(page, wxID_ANY, "I accept the License Agreement", wxPoint(140, 200));
    new wxCheckBox(page, wxID_ANY, "I accept the Service Level Agreement", wxPoint(140, 230));
    new wxButton(page, wxID_ANY, "Proceed to Installation", wxPoint(330, 300));
    frame->Centre(wxBOTH);
    frame->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(TTextFrameApp);
