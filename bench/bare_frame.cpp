// The start-up baseline: a wx program that shows one empty frame of the
// wizard's size and style, and nothing else.
#include <wx/app.h>
#include <wx/frame.h>

namespace {

// The wizard's client area on its start page.
constexpr int kClientWidth = 534;
constexpr int kClientHeight = 352;

class TBareFrameApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare Frame", wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    frame->SetClientSize(kClientWidth, kClientHeight);
    frame->Centre(wxBOTH);
    frame->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(TBareFrameApp);
