#include <wx/wx.h>

// Placeholder until the wizard lands: an empty window.
class TApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Merquill for Cartora Installation");
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(TApp);
