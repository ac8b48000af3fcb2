/*
 * Follows a click on an agreement's link from the web request to the text in the viewer. Each test
 * sets the replies of a local HTTPS server, clicks through the fixture and compares the text shown
 * and the requests received. The fetched or built-in texts are stored across clicks, so the order
 * of clicks and changed replies is what the tests are about.
 */
#include <httplib.h>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/wx/agreement_viewer.h"
#include "mi/build_settings.h"
#include "modal_viewer.h"
#include "support/agreement_pages.h"

namespace {

using mi::app::TAgreement;
using viewer_test::ModalViewer;

// A loopback port where nothing listens: connecting is refused at once.
int ClosedPort() {
  // Port 0 lets the system choose a free port and getsockname tells which one. Closing the socket,
  // which never listened, leaves the port without a server.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// The expected text comes from the resource through the program's own conversion, so a new wording
// of the agreement needs no change here.
std::string BuiltInAsShown(const char* resourceName) {
  return mi::app::ToLfLineBreaks(
      mi::app::ConvertAgreementMarkup(mi::app::LoadTextResource(resourceName)));
}

// The web site's agreement pages over HTTPS on loopback, with the demo
// certificate the build trusts, counting the requests it answers.
class AgreementSite : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stored texts outlive a fixture: without this reset a test could show what an earlier one
    // fetched and send no request.
    mi::app::ResetStoredAgreementTexts();
    port_ = pages_.Port();
    ASSERT_GT(port_, 0);
    wizard_ = new wxFrame(nullptr, wxID_ANY, "wizard", wxPoint(300, 200), wxSize(534, 352));
    wizard_->Show();
  }
  void TearDown() override {
    wizard_->Destroy();
    mi::app::ResetStoredAgreementTexts();
  }

  mi::app::TAgreementSite Site(int port) {
    mi::app::TAgreementSite site = mi::app::MakerAgreementSite();
    site.rootUrl = "https://127.0.0.1:" + std::to_string(port) + "/";
    return site;
  }

  // Clicks the agreement's link as the wizard does; returns the caption and
  // the text the viewer showed.
  std::pair<std::string, std::string> Click(TAgreement which, int port) {
    std::pair<std::string, std::string> shown;
    // Must exist before ShowAgreement, which returns only after the viewer has closed; shown is
    // filled while that call is still running.
    ModalViewer watch([&](wxDialog& viewer) {
      shown.first = viewer.GetTitle().utf8_string();
      for (wxWindow* child : viewer.GetChildren()) {
        if (auto* memo = dynamic_cast<wxTextCtrl*>(child)) shown.second = memo->GetValue().utf8_string();
      }
    });
    mi::app::ShowAgreement(wizard_, which, Site(port));
    EXPECT_TRUE(watch.Seen());
    return shown;
  }
  std::string Shown(TAgreement which, int port) { return Click(which, port).second; }

  // GoogleTest makes a new fixture for each test, so each has a server of its own.
  mi::test::TAgreementPages<httplib::SSLServer> pages_{
      (std::string(mi::settings::kDemoPkiDir) + "/tls-server.pem").c_str(),
      (std::string(mi::settings::kDemoPkiDir) + "/tls-server.key").c_str()};
  int port_ = 0;
  wxFrame* wizard_ = nullptr;
};

TEST_F(AgreementSite, FirstClickFetchesAndShowsTheWebTextLaterClicksReuseIt) {
  // The bytes 93 and 94 are curly quotes in Windows-1252 and must arrive as U+201C and U+201D.
  // Each opening paragraph tag gives two line breaks, the br tag gives one, and the blank after it
  // is dropped.
  pages_.Reply("121", "<p>Terms \x93quoted\x94<br/> second line</p><p>next</p>");
  const std::string expected = "\n\nTerms \u201Cquoted\u201D\nsecond line\n\nnext";
  auto first = Click(TAgreement::License, port_);
  EXPECT_EQ(first.first, "License Agreement");
  EXPECT_EQ(first.second, expected);
  // A second fetch would now show a different text, so the old one proves the reuse.
  pages_.Reply("121", "changed on the web");
  EXPECT_EQ(Shown(TAgreement::License, port_), expected);
  EXPECT_EQ(pages_.Requests(), std::vector<std::string>{"/?req=license&id=121"});
}

TEST_F(AgreementSite, OfflineShowsTheBuiltInTextAndALaterClickAsksTheWebNoMore) {
  pages_.Reply("121", "web text");
  const std::string builtIn = BuiltInAsShown("LicenseAgreement");
  // The failed fetch stores the built-in text. The second click could reach the server, yet it
  // must show the same text and leave the request list empty.
  EXPECT_EQ(Shown(TAgreement::License, ClosedPort()), builtIn);
  EXPECT_EQ(Shown(TAgreement::License, port_), builtIn);
  EXPECT_TRUE(pages_.Requests().empty());
}

TEST_F(AgreementSite, AReplyOfBlanksAndLineBreaksGivesTheBuiltInText) {
  // A reply of white space only counts as no text. The fallback is stored as well: the second
  // click shows it again although the server now has real text, and the count stays at one.
  pages_.Reply("163", " \r\n\t\r\n  \n");
  const std::string builtIn = BuiltInAsShown("ServiceLevelAgreement");
  EXPECT_EQ(Shown(TAgreement::ServiceLevel, port_), builtIn);
  pages_.Reply("163", "web text");
  EXPECT_EQ(Shown(TAgreement::ServiceLevel, port_), builtIn);
  EXPECT_EQ(pages_.Requests().size(), 1u);
}

TEST_F(AgreementSite, TheTwoAgreementsKeepSeparateTexts) {
  pages_.Reply("121", "license terms");
  pages_.Reply("163", "service levels");
  EXPECT_EQ(Shown(TAgreement::License, port_), "license terms");
  EXPECT_EQ(pages_.Requests().size(), 1u) << "fetching one does not fetch the other";
  auto second = Click(TAgreement::ServiceLevel, port_);
  EXPECT_EQ(second.first, "Service Level Agreement");
  EXPECT_EQ(second.second, "service levels");
  // Going back to the first agreement shows its own stored text and adds no third request.
  EXPECT_EQ(Shown(TAgreement::License, port_), "license terms");
  EXPECT_EQ(pages_.Requests(), (std::vector<std::string>{"/?req=license&id=121", "/?req=license&id=163"}));
}

}  // namespace
