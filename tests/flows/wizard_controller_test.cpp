// The wizard's decisions, written once for both views, against the
// recording view: what each handler leads to, the mode and its texts, the
// creation's pages and the closing.
#include "app/core/wizard_controller.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/core/product_values.h"
#include "mi/build_settings.h"
#include "platform/plain_ui_loop.h"
#include "platform/process_exit.h"
#include "profile/constants.h"
#include "recording_view.h"

namespace mi::test {
namespace {

using app::TAgreementBox;
using app::TWizardPage;

// Four parameters beginning with "/update" choose the update mode. The address is deliberately
// ftp: the install sequence refuses it with a warning, so these tests need no server.
const std::vector<std::string> kUpdateParams = {"/update", "ftp://127.0.0.1/setup.exe", "2.8",
                                                "1234"};

// Keeps one controller at a time over a single recording view. The view outlives each Make, so
// steps, warnings, ticks and unused answers carry over to the next case unless a test clears or
// sets them.
class WizardControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetUiLoop(&loop_);
    platform::SetProcessEnder([this](int code) { exits.push_back(code); });
    // Remembered before a controller exists, because Start puts the controller itself in this
    // place.
    profile_ = profile::TConstants::GetInstance().ConstInterface();
  }
  void TearDown() override {
    // Destroying a started controller leaves the profile's interface null, so the remembered one
    // goes back only after that. The loop and the process ender are taken away last, when no
    // controller is left to use them.
    controller_.reset();
    profile::TConstants::GetInstance().SetConstInterface(profile_);
    platform::SetProcessEnder({});
    platform::SetUiLoop(nullptr);
  }
  // A controller of view for the product, its link requests counted and
  // refused with failure.
  app::TWizardController& Make(std::vector<std::string> params = {}) {
    // Any parameter at all sets the view's flag, while the controller judges by its own rule. The
    // two can differ: "/update" with only three parameters gives true here and false from
    // UpdateMode().
    view.updateMode = !params.empty();
    // The new controller is built before the assignment destroys the previous one, and a reference
    // returned by an earlier Make dangles from then on.
    controller_ = std::make_unique<app::TWizardController>(view, std::move(params),
                                                           app::MerquillForCartora());
    controller_->seams.clientId = [] { return "test-client"; };
    // Replies at once and without a network, so Proceed runs to its end inside the call, and the
    // text in failure comes back as the warning.
    controller_->seams.requestLink = [this](bool& failed, std::string& reply) {
      ++linkRequests;
      failed = true;
      reply = failure;
    };
    // A close request is the window's close, which asks first.
    view.onClose = [this] { controller_->Close(true); };
    return *controller_;
  }

  platform::TPlainUiLoop loop_;
  profile::IConstInterface* profile_ = nullptr;
  // Declared before view, so as a member it would be destroyed after it; the reset in TearDown
  // ends the controller while the view it works on still exists.
  std::unique_ptr<app::TWizardController> controller_;
  TRecordingView view;
  std::vector<int> exits;
  int linkRequests = 0;
  std::string failure = "The service cannot be reached";
};

// The cases fix the mode's rule: at least four parameters, the first beginning with "/update" in
// any letter case. So "/updatexyz" with four is an update, while "/update" with three and "update"
// without its slash are not.
TEST_F(WizardControllerTest, TheCommandLineChoosesTheModeAndItsTexts) {
  const std::string available = " is available for download";
  const struct {
    const char* name;
    std::vector<std::string> params;
    bool update;
    // The third parameter is the version, even outside the update mode: "3.1" gives "v3.1". An
    // empty one or "unknown" in any case gives none, and the headline then has two spaces, its own
    // and the one available begins with.
    std::string headline;
  } cases[] = {
      {"no parameters", {}, false, "Merquill for Cartora " + available},
      {"capitals, four parameters",
       {"/UPDATE", "http://h/s.exe", "unknown", "0"},
       true,
       "Merquill for Cartora " + available},
      {"three parameters",
       {"/update", "http://h/s.exe", "3.1"},
       false,
       "Merquill for Cartora v3.1" + available},
      {"longer switch",
       {"/updatexyz", "http://h/s.exe", "3.1", "0"},
       true,
       "Merquill for Cartora v3.1" + available},
      {"empty version",
       {"/update", "http://h/s.exe", "", "0"},
       true,
       "Merquill for Cartora " + available},
      {"UNKNOWN, extra parameter",
       {"/Update", "a", "UNKNOWN", "12", "x"},
       true,
       "Merquill for Cartora " + available},
      {"no slash", {"update", "a", "3.1", "0"}, false, "Merquill for Cartora v3.1" + available},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.steps.clear();
    auto& controller = Make(c.params);
    controller.ShowFirstPages();
    EXPECT_EQ(controller.UpdateMode(), c.update);
    EXPECT_EQ(controller.ApplicationTitle(),
              c.update ? "Update - Merquill for Cartora" : "Merquill for Cartora Installation");
    EXPECT_EQ(controller.HeadlineText(), c.headline);
    // Only the update page shows the headline.
    const std::vector<std::string> firstPages =
        c.update ? std::vector<std::string>{"headline:" + c.headline, "page:update header",
                                            "page:update"}
                 : std::vector<std::string>{"page:start", "page:start header"};
    EXPECT_EQ(view.steps, firstPages);
    // The same address is expected in each case, whatever the mode and version.
    EXPECT_EQ(controller.ReleaseNotesAddress(),
              std::string("http://") + settings::kSiteHost +
                  "/qx_redirector.php?product_code=cartora_merquill&action=get_last_news");
  }
}

// Start does two things seen here: it makes the controller the profile's source of names and turns
// the exit question on. The destruction must clear the profile's pointer, or it would lead to a
// dead object.
TEST_F(WizardControllerTest, TheProfileAnswersFromTheControllerWhileItLives) {
  auto& controller = Make();
  EXPECT_FALSE(controller.NeedsExitConfirmation());
  controller.Start();
  EXPECT_TRUE(controller.NeedsExitConfirmation());
  auto& constants = profile::TConstants::GetInstance();
  EXPECT_EQ(constants.ConstInterface(), &controller);
  EXPECT_EQ(constants.DisplayProjectName(), "Vantrelle Cartora mini-installer");
  EXPECT_EQ(constants.ProductCode(), "cartora_merquill");
  controller_.reset();
  EXPECT_EQ(constants.ConstInterface(), nullptr);
}

// The license is looked at first, so with neither box ticked only its hint appears. An old hint is
// hidden before the check.
TEST_F(WizardControllerTest, ProceedHintsAtTheFirstUntickedBoxOnlyThenAsksForTheLink) {
  const struct {
    bool license, serviceLevel;
    std::string hint;
  } cases[] = {
      {false, false, "hint:license:Please accept License agreement"},
      {false, true, "hint:license:Please accept License agreement"},
      {true, false, "hint:service level:Please accept Service Level agreement"},
  };
  auto& controller = Make();
  for (const auto& c : cases) {
    view.steps.clear();
    view.licenseTicked = c.license;
    view.serviceLevelTicked = c.serviceLevel;
    controller.Proceed();
    EXPECT_EQ(view.steps, (std::vector<std::string>{"hint hidden", c.hint}));
  }
  // None of the three refused rounds may have reached the link service.
  EXPECT_EQ(linkRequests, 0);

  view.steps.clear();
  view.licenseTicked = view.serviceLevelTicked = true;
  controller.Proceed();
  EXPECT_EQ(linkRequests, 1);
  EXPECT_TRUE(
      view.Went({"hint hidden", "page:start", "promotion:stop", "page:start header", "warn"}));
  EXPECT_EQ(view.warnings, std::vector<std::string>{failure});
}

// Enter weighs both boxes, not just the one it is pressed on: with the license alone ticked,
// either box passes the focus on. Once both are ticked, the same key on the second box makes the
// one link request.
TEST_F(WizardControllerTest, EnterOnABoxMovesOnUntilBothAreTickedThenProceeds) {
  auto& controller = Make();
  view.licenseTicked = true;
  controller.EnterOnBox(TAgreementBox::kLicense);
  controller.EnterOnBox(TAgreementBox::kServiceLevel);
  EXPECT_EQ(view.steps, (std::vector<std::string>{"hint hidden", "focus after:license",
                                                  "hint hidden", "focus after:service level"}));
  EXPECT_EQ(linkRequests, 0);
  view.serviceLevelTicked = true;
  controller.EnterOnBox(TAgreementBox::kServiceLevel);
  EXPECT_EQ(linkRequests, 1);
}

TEST_F(WizardControllerTest, TheDefaultButtonIsThePagesOwn) {
  const struct {
    TWizardPage page;
    bool update;
    // Empty means that the press must record nothing, as on the two pages shown while a step runs.
    std::string outcome;  // the step that shows it ran
  } cases[] = {
      {TWizardPage::kStart, false, "hint:license:Please accept License agreement"},
      // Install ran the sequence, which refused the address.
      {TWizardPage::kUpdate, true, "warn"},
      {TWizardPage::kProgress, false, ""},
      {TWizardPage::kMarquee, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.page));
    view.steps.clear();
    view.warnings.clear();
    auto& controller = Make(c.update ? kUpdateParams : std::vector<std::string>{});
    controller.PressDefaultButton(c.page);
    if (c.outcome.empty()) {
      EXPECT_TRUE(view.steps.empty());
    } else {
      EXPECT_TRUE(view.Went({c.outcome}));
    }
  }
}

TEST_F(WizardControllerTest, InstallOnTheUpdatePageRunsTheSequenceWithTheCommandLinesAddress) {
  auto& controller = Make(kUpdateParams);
  controller.InstallUpdate();
  ASSERT_EQ(view.warnings.size(), 1u);
  EXPECT_NE(view.warnings[0].find("not an http or https address"), std::string::npos)
      << view.warnings[0];
  // A failed update returns to the update page and its header, not to the start page.
  EXPECT_TRUE(view.Went({"page:update", "promotion:stop", "page:update header", "warn"}));
}

// A cancel on the gauge's page: an update closes the window (the
// application keeps running), an install stops its step; declined, nothing.
TEST_F(WizardControllerTest, TheProgressCancelAsksThenStopsTheStepOrClosesAnUpdate) {
  const struct {
    const char* name;
    bool update, answer;
    // Set only by a confirmed install; a confirmed update closes the window instead and leaves it
    // unset.
    bool cancelPressed;
    std::vector<int> exits;
  } cases[] = {
      {"install, confirmed", false, true, true, {}},
      {"install, declined", false, false, false, {}},
      {"update, confirmed", true, true, false, {0}},
      {"update, declined", true, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.steps.clear();
    exits.clear();
    // Not started: the close that follows asks nothing more.
    auto& controller = Make(c.update ? kUpdateParams : std::vector<std::string>{});
    // One answer is enough. Should the update's close ask a second question, the empty queue would
    // answer No, the process would not end and the check of exits would fail.
    view.answers = {c.answer};
    controller.CancelProgress();
    EXPECT_EQ(view.steps.front(), std::string("ask:") + app::kCancelQuestion);
    // The button is shared by the cases, so a declined case after a confirmed one also shows that
    // a No replaces the earlier yes.
    EXPECT_EQ(view.cancel.CancelConfirmed(), c.answer);
    EXPECT_EQ(controller.CancelPressed(), c.cancelPressed);
    EXPECT_EQ(exits, c.exits);
  }
}

// The update's close asks the exit question too, once the window is made:
// No goes on with the download.
TEST_F(WizardControllerTest, AConfirmedUpdateCancelAsksTheExitQuestionToo) {
  for (bool exit : {false, true}) {
    SCOPED_TRACE(exit);
    view.steps.clear();
    exits.clear();
    auto& controller = Make(kUpdateParams);
    controller.Start();
    // Taken in order: the yes goes to the cancel question, the second answer to the exit question.
    view.answers = {true, exit};
    controller.CancelProgress();
    EXPECT_EQ(view.steps.front(), std::string("ask:") + app::kCancelQuestion);
    EXPECT_TRUE(view.Went({"close request", std::string("ask:") + app::kExitQuestion}));
    // The button keeps its yes even when the exit question gets a No. CancelPressed stays false in
    // both rounds, and only the second round ends the process.
    EXPECT_TRUE(view.cancel.CancelConfirmed());
    EXPECT_FALSE(controller.CancelPressed());
    EXPECT_EQ(exits, exit ? std::vector<int>{0} : std::vector<int>{});
  }
}

TEST_F(WizardControllerTest, TheMarqueeCancelAsksThenStopsTheStep) {
  auto& controller = Make();
  // The No comes first because both rounds share one controller: the flag must still be unset
  // after it and set after the yes.
  for (bool answer : {false, true}) {
    view.answers = {answer};
    controller.CancelMarquee();
    EXPECT_EQ(view.marqueeCancel.CancelConfirmed(), answer);
    EXPECT_EQ(controller.CancelPressed(), answer);
  }
  EXPECT_TRUE(exits.empty());
}

// The close asks first, once the window is made; a No keeps the window
// where it can still be kept. The flows' own end asks nothing.
TEST_F(WizardControllerTest, TheCloseAsksFirstAndEndsTheProcess) {
  const struct {
    const char* name;
    // With canRefuse false the question is still asked, but a No no longer keeps the window.
    // Without Start nothing is asked, so that case's No goes unused.
    bool started, canRefuse, answer;
    bool closed;
    // "hint hidden" belongs to the closing itself, so it is missing when the window is kept.
    std::vector<std::string> steps;
  } cases[] = {
      {"declined", true, true, false, false, {std::string("ask:") + app::kExitQuestion}},
      {"confirmed",
       true,
       true,
       true,
       true,
       {std::string("ask:") + app::kExitQuestion, "hint hidden"}},
      {"declined, cannot be kept",
       true,
       false,
       false,
       true,
       {std::string("ask:") + app::kExitQuestion, "hint hidden"}},
      {"before the creation", false, true, false, true, {"hint hidden"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.steps.clear();
    exits.clear();
    auto& controller = Make();
    if (c.started)
      controller.Start();
    view.answers = {c.answer};
    EXPECT_EQ(controller.Close(c.canRefuse), c.closed);
    EXPECT_EQ(view.steps, c.steps);
    EXPECT_EQ(exits, c.closed ? std::vector<int>{0} : std::vector<int>{});
  }

  view.steps.clear();
  exits.clear();
  auto& controller = Make();
  controller.Start();
  // Turns the exit question off, then takes the usual way through the view's close request, which
  // Make leads back to Close(true). That is why a started controller closes here with no "ask"
  // step.
  controller.CloseWithoutConfirmation();
  EXPECT_FALSE(controller.NeedsExitConfirmation());
  EXPECT_EQ(view.steps, (std::vector<std::string>{"close request", "hint hidden"}));
  EXPECT_EQ(exits, std::vector<int>{0});
}

// Unlike the progress page's cancel, this one asks no cancel question first. The single No answers
// the exit question and keeps the window.
TEST_F(WizardControllerTest, CancelOnTheUpdatePageIsTheWindowsClose) {
  auto& controller = Make(kUpdateParams);
  controller.Start();
  view.answers = {false};
  controller.CancelUpdate();
  EXPECT_EQ(view.steps,
            (std::vector<std::string>{"close request", std::string("ask:") + app::kExitQuestion}));
  EXPECT_TRUE(exits.empty());
}

TEST_F(WizardControllerTest, AnAgreementOpensWithTheHintGone) {
  auto& controller = Make();
  controller.OpenAgreement(TAgreementBox::kServiceLevel);
  controller.OpenAgreement(TAgreementBox::kLicense);
  EXPECT_EQ(view.steps, (std::vector<std::string>{"hint hidden", "agreement:service level",
                                                  "hint hidden", "agreement:license"}));
}

TEST_F(WizardControllerTest, TheLinkServiceIsTheMakersActionEndpoint) {
  auto& controller = Make();
  EXPECT_EQ(controller.ServiceUrl(),
            std::string("https://") + settings::kServiceHost + app::kLinkServicePath);
  EXPECT_EQ(controller.ClientId(), "test-client");
  // Without the seam, the id is derived from the hardware id and "255".
  controller.seams.clientId = nullptr;
  EXPECT_EQ(controller.ClientId(), analytics::ClientIdFor(controller.HardwareId(), "255"));
}

}  // namespace
}  // namespace mi::test
