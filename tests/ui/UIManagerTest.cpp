// The view manager: one visible screen, a history stack re-entered with the first
// parameters, the advertisements closed on every change, click reports and click sounds.

#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "ui/AudioManager.h"
#include "app/GameScreens.h"
#include "ui/GameContext.h"
#include "ui/TipsPage.h"
#include "ui/UIItemBase.h"

namespace quox {
namespace {

using uitest::RecordingScreen;
using uitest::ShellWorld;

// Lists the history oldest entry first, so a test can compare the whole stack at once: showing A
// and then B gives {"A", "B"}, with the visible screen last.
std::vector<std::string> StackNames(const UIManager& ui) {
    std::vector<std::string> names;
    for (const auto& entry : ui.History()) {
        names.push_back(entry.UiName());
    }
    return names;
}

// Three recording screens A, B and C under the manager, plus a button "Ok" on C.
class UIManagerTest : public ::testing::Test {
protected:
    UIManagerTest()
        : shell([this](Node& root) {
              root.Add<AudioManager>(audio, store);
              auto& ui = root.Add<UIManager>();
              a = &ui.Add<RecordingScreen>("A", &journal);
              b = &ui.Add<RecordingScreen>("B", &journal);
              c = &ui.Add<RecordingScreen>("C", &journal);
              // Ok exists before the scene starts, which the click sound test relies on.
              okButton = &c->Add<Button>("Ok");
              for (RecordingScreen* s : {a, b, c}) {
                  s->SetActive(false);
              }
          }) {
        // The lookup has to wait until shell has loaded the scene. Start-up has already written
        // the Init lines by then, so the journal is emptied and each test sees only the hooks it
        // causes itself.
        ui = UIManager::Instance();
        journal.clear();
    }

    // RecordingScreen prints the first parameter only when it holds an int, so Param(2) passed to
    // B shows up in the journal as "B.OnEnter 2".
    UIParams Param(int v) { return UIParams{v}; }

    SilentAudio audio;
    MemoryStore store;
    std::vector<std::string> journal;
    RecordingScreen* a = nullptr;
    RecordingScreen* b = nullptr;
    RecordingScreen* c = nullptr;
    Button* okButton = nullptr;
    // Must stay below the members above it. Its constructor runs the scene builder at once, which
    // uses audio, store and journal and assigns a, b, c and okButton; declared earlier, it would
    // touch unbuilt objects, and the nullptr initialisers would then wipe the pointers.
    ShellWorld shell;
    UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, StartUpInitsEveryScreenInOrderAndLeavesThemHidden) {
    UIManager* fresh = UIManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->Inited());
    ASSERT_EQ(fresh->AllUI.size(), 3u);
    EXPECT_EQ(fresh->FindUI("B"), b);
    // Registration alone shows nothing: there is no current screen until the first ShowUI.
    EXPECT_EQ(fresh->CurrentUI(), nullptr);
    EXPECT_FALSE(fresh->ShowingUI());
    EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(UIManagerTest, ShowingTheVisibleScreenAgainChangesNothing) {
    ui->ShowUI("A", Param(1));
    // Parameter 2 is dropped: A is already visible, so OnEnter does not run again and no second
    // entry is pushed.
    ui->ShowUI("A", Param(2));
    EXPECT_EQ(journal, (std::vector<std::string>{"A.OnEnter 1", "A.OnAfterShow"}));
    EXPECT_EQ(StackNames(*ui), (std::vector<std::string>{"A"}));
}

TEST_F(UIManagerTest, CloseReentersThePreviousScreenWithItsFirstParameters) {
    ui->ShowUI("A", Param(1));
    ui->ShowUI("B", Param(2));
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(StackNames(*ui), (std::vector<std::string>{"A", "B"}));
    // Closing pops B and then shows A through its full entry hooks with the stored parameter 1. A
    // screen's OnEnter therefore has to cope with running more than once.
    ui->CloseUI();
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(ui->CurrentUI(), a);
    EXPECT_EQ(StackNames(*ui), (std::vector<std::string>{"A"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"A.OnEnter 1", "A.OnAfterShow", "B.OnEnter 2",
                                                 "B.OnAfterShow", "A.OnEnter 1", "A.OnAfterShow"}));
}

TEST_F(UIManagerTest, AScreenShownAgainFromHistoryStacksAndUnwindsInTurn) {
    ui->ShowUI("A", Param(1));
    ui->ShowUI("B", Param(2));
    // A repeated name is not merged with its older entry. The stack is now A(1), B(2), A(3), and
    // each close re-enters the entry below with that entry's own parameters, so A finally comes
    // back with 1, not 3.
    ui->ShowUI("A", Param(3));
    EXPECT_EQ(StackNames(*ui), (std::vector<std::string>{"A", "B", "A"}));
    journal.clear();
    ui->CloseUI();
    EXPECT_EQ(ui->CurrentUI(), b);
    ui->CloseUI();
    EXPECT_EQ(ui->CurrentUI(), a);
    EXPECT_EQ(journal, (std::vector<std::string>{"B.OnEnter 2", "B.OnAfterShow", "A.OnEnter 1",
                                                 "A.OnAfterShow"}));
    // This pops the last entry, so there is nothing left to re-enter and no screen is current.
    ui->CloseUI();
    EXPECT_EQ(ui->CurrentUI(), nullptr);
    EXPECT_FALSE(ui->ShowingUI());
    EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(UIManagerTest, CloseRunsItsCallbackBeforeThePreviousScreenReturns) {
    ui->ShowUI("A", Param(1));
    ui->ShowUI("B", Param(2));
    journal.clear();
    // The callback writes to the same journal as the screens, so its position there proves that it
    // runs before A.OnEnter.
    ui->CloseUI([this] { journal.push_back("finished"); });
    EXPECT_EQ(journal, (std::vector<std::string>{"finished", "A.OnEnter 1", "A.OnAfterShow"}));
}

TEST_F(UIManagerTest, ReturnHomeHidesEveryScreenAndClearsTheHistory) {
    ui->ShowUI("A");
    ui->ShowUI("B");
    ui->ShowUI("C");
    journal.clear();
    // Three CloseUI calls would re-enter B and then A on the way down. ReturnHome runs none of
    // these hooks, which is why the journal must still be empty at the end.
    ui->ReturnHome();
    EXPECT_FALSE(ui->ShowingUI());
    EXPECT_EQ(ui->CurrentUI(), nullptr);
    for (RecordingScreen* s : {a, b, c}) {
        EXPECT_FALSE(s->ActiveSelf()) << s->Name();
    }
    EXPECT_TRUE(journal.empty());
}

TEST_F(UIManagerTest, UnknownNameLogsAndLeavesTheHiddenScreenInHistory) {
    LogCapture log;
    ui->ShowUI("A", Param(1));
    // A is hidden even though the lookup fails, and the unknown name is not pushed. The result is
    // a history that holds A while no screen is current.
    ui->ShowUI("ui_nothing");
    EXPECT_TRUE(log.Has("ui not exist : ui_nothing"));
    EXPECT_EQ(ui->CurrentUI(), nullptr);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(StackNames(*ui), (std::vector<std::string>{"A"}));

    journal.clear();
    // With no screen showing, the close logs and pops nothing. It re-enters the top entry instead,
    // so A returns with its parameter 1 and the player gets a screen back.
    ui->CloseUI();
    EXPECT_TRUE(log.Has("no ui showing"));
    EXPECT_EQ(ui->CurrentUI(), a);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.OnEnter 1", "A.OnAfterShow"}));
}

TEST_F(UIManagerTest, CloseWithNothingOpenLogsAndStillRunsTheCallback) {
    LogCapture log;
    bool finished = false;
    // A caller that waits for the callback is not left hanging when there was nothing to close.
    ui->CloseUI([&] { finished = true; });
    EXPECT_TRUE(log.Has("no ui showing"));
    EXPECT_TRUE(finished);
    EXPECT_EQ(ui->CurrentUI(), nullptr);
}

TEST_F(UIManagerTest, EveryChangeClosesTheAdsBeforeTheNextScreenEnters) {
    std::vector<bool> feedShownAtEnter;
    std::vector<size_t> bannerClosesAtEnter;
    // Counts over all bridge calls so far, so the samples are running totals rather than the
    // closes of one change.
    auto count = [this] {
        size_t n = 0;
        for (const auto& call : shell.bridge.calls) {
            n += call == "closeBannerAd";
        }
        return n;
    };
    // Runs inside OnEnter, so it samples the advertisement state exactly when the next screen
    // enters, not after the change has finished.
    auto watch = [&](const UIParams&) {
        feedShownAtEnter.push_back(shell.bridge.ShowingFeedAd());
        bannerClosesAtEnter.push_back(count());
    };
    a->onEnter = watch;
    b->onEnter = watch;
    ui->ShowUI("A");
    shell.bridge.PlayFeedAd(nullptr, nullptr);  // A starts a feed ad
    ui->ShowUI("B");                            // change: A hidden
    shell.bridge.PlayFeedAd(nullptr, nullptr);  // B starts one too
    ui->CloseUI();                              // change: back to A
    EXPECT_EQ(feedShownAtEnter, (std::vector<bool>{false, false, false}));
    // One sample per entry: the first show has no screen to leave and gives 0, the change to B
    // gives 1, and the close that returns to A gives 2.
    EXPECT_EQ(bannerClosesAtEnter, (std::vector<size_t>{0, 1, 2}));
}

TEST_F(UIManagerTest, AScreenThatReplacesItselfFromItsButtonLeavesOneEntry) {
    // C's button closes C and opens B in its place, as a reward screen does.
    okButton->onClick.AddListener([this] {
        // The order matters. Closing first takes the stack from A, C to A, and A is briefly
        // re-entered; showing B then hides A and gives A, B. Closing B later therefore leads to A
        // and not back to C.
        ui->CloseUI();
        ui->ShowUI("B", Param(7));
    });
    ui->ShowUI("A", Param(1));
    ui->ShowUI("C");
    ASSERT_TRUE(okButton->Click());
    EXPECT_EQ(ui->CurrentUI(), b);
    EXPECT_EQ(StackNames(*ui), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(c->ActiveSelf());
    ui->CloseUI();
    EXPECT_EQ(ui->CurrentUI(), a);
}

TEST_F(UIManagerTest, AScreenClosingItselfInOnEnterGetsNoAfterShow) {
    // This close runs nested inside ShowUI("B"). B must already be in the history by then, or the
    // close would pop A instead. A is entered completely within the nested call, and the outer
    // ShowUI then has to see that B is no longer current and skip its OnAfterShow.
    b->onEnter = [this](const UIParams&) { ui->CloseUI(); };
    ui->ShowUI("A", Param(1));
    journal.clear();
    ui->ShowUI("B", Param(2));
    EXPECT_EQ(ui->CurrentUI(), a);
    EXPECT_EQ(StackNames(*ui), (std::vector<std::string>{"A"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"B.OnEnter 2", "A.OnEnter 1", "A.OnAfterShow"}));
}

TEST_F(UIManagerTest, ButtonsReportTheirScreenAndNameWithoutCloneSuffix) {
    ui->ShowUI("C");  // C's creation hook wires Ok
    ASSERT_TRUE(okButton->Click());

    // A list item copied in at run time, with a button that carries the suffix too.
    UIItemBase tmpl("SevenGoalItem");
    tmpl.Add<Button>("Get(Clone)");
    // The copy's own name gains the suffix, so both the item and its button carry "(Clone)" when
    // the click is reported.
    Node& item = Node::Instantiate(static_cast<const Node&>(tmpl), *c);
    ASSERT_EQ(item.Name(), "SevenGoalItem(Clone)");
    // The lookup uses the full name, because the suffix is stripped only in the report and the
    // node keeps it.
    auto* get = item.FindAs<Button>("Get(Clone)");
    ASSERT_NE(get, nullptr);
    ASSERT_TRUE(get->Click());

    std::vector<std::string> events;
    for (const auto& call : shell.bridge.calls) {
        if (call.starts_with("uiEvent")) {
            events.push_back(call);
        }
    }
    // The second report names the item rather than C, although the item sits under C.
    EXPECT_EQ(events, (std::vector<std::string>{"uiEvent C Ok", "uiEvent SevenGoalItem Get"}));
}

TEST_F(UIManagerTest, OnlyButtonsPresentAtStartUpPlayTheClickSound) {
    ui->ShowUI("C");
    // Added after start-up, so its click succeeds without a sound: two clicks, one recorded play.
    auto& later = c->Add<Button>("Later");
    audio.ClearPlays();
    ASSERT_TRUE(okButton->Click());
    ASSERT_TRUE(later.Click());
    ASSERT_EQ(audio.Plays().size(), 1u);
    EXPECT_EQ(audio.Plays()[0].clip, "click");
    EXPECT_FLOAT_EQ(audio.Plays()[0].volume, 1.0f);
    EXPECT_FALSE(audio.Plays()[0].loop);
}

TEST(UIManagerTraverse, WalksPreOrderIncludingHiddenChildren) {
    Node root("root");
    auto& x = root.Add<Node>("x");
    x.Add<Node>("x1").SetActive(false);
    x.Add<Node>("x2");
    root.Add<Node>("y").SetActive(false);
    std::vector<std::string> order;
    // A parent comes before its children, and x's subtree is finished before y. The inactive x1
    // and y are visited like the others.
    UIManager::Traverse(&root, [&](Node& n) { order.push_back(n.Name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"root", "x", "x1", "x2", "y"}));
    // A null root is accepted and visits nothing, so the count stays at 5.
    UIManager::Traverse(nullptr, [&](Node& n) { order.push_back(n.Name()); });
    EXPECT_EQ(order.size(), 5u);
}

TEST(UIManagerStartUp, DuplicateScreenNamesStopRegistration) {
    std::vector<std::string> journal;
    LogCapture log;
    ShellWorld shell([&](Node& root) {
        auto& ui = root.Add<UIManager>();
        ui.Add<RecordingScreen>("A", &journal).SetActive(false);
        ui.Add<RecordingScreen>("A", &journal).SetActive(false);
        ui.Add<RecordingScreen>("B", &journal).SetActive(false);
    });
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(log.Has("ui name repeated : A"));
    EXPECT_FALSE(ui->Inited());
    EXPECT_EQ(ui->FindUI("B"), nullptr);
    // Init runs before the name is checked, so both screens called A get it. Registration stops
    // there, and B is neither initialised nor findable.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Init", "A.Init"}));
}

TEST(UIManagerStartUp, RegisteredFactoriesMakeHiddenScreensNamedByTheirRegistration) {
    std::vector<std::string> journal;
    // The factory holds a reference to the local journal, so it must be unregistered before this
    // test returns.
    ASSERT_TRUE(UIManager::Register("ui_recording", [&journal] {
        return std::make_unique<RecordingScreen>("whatever", &journal);
    }));
    {
        LogCapture log;
        EXPECT_FALSE(UIManager::Register("ui_recording", [&journal] {
            return std::make_unique<RecordingScreen>("x", &journal);
        }));
        EXPECT_TRUE(log.Has("ui already registered : ui_recording"));
    }
    // The screens made on the game's services borrow the context: it outlives them.
    const GameContext context;
    const std::vector<std::string> onContext = GameScreens::RegisterAll(context);
    EXPECT_FALSE(onContext.empty());
    {
        // The scene adds no screens of its own, so whatever FindUI returns below was made by a
        // factory.
        ShellWorld shell([](Node& root) { root.Add<UIManager>(); });
        UIManager* ui = UIManager::Instance();
        ASSERT_NE(ui, nullptr);
        UIBase* screen = ui->FindUI("ui_recording");
        ASSERT_NE(screen, nullptr);
        // The registered name replaces "whatever" before Init runs, as the journal's
        // "ui_recording.Init" shows.
        EXPECT_EQ(screen->Name(), "ui_recording");
        EXPECT_FALSE(screen->ActiveSelf());
        EXPECT_NE(dynamic_cast<TipsPage*>(ui->FindUI("ui_tipsView")), nullptr);
        ui->ShowUI("ui_recording", UIParams{5});
        EXPECT_EQ(journal, (std::vector<std::string>{"ui_recording.Init", "ui_recording.OnEnter 5",
                                                     "ui_recording.OnAfterShow"}));
    }
    // Registrations outlive the world, which is already destroyed here, so they have to be removed
    // by hand or later managers would build these screens too.
    EXPECT_TRUE(UIManager::Unregister("ui_recording"));
    // Removed separately because it is not among the names in onContext; otherwise the loop below
    // would fail on removing it twice.
    EXPECT_TRUE(UIManager::Unregister("ui_tipsView"));
    EXPECT_FALSE(UIManager::Unregister("ui_recording"));
    for (const std::string& name : onContext) {
        EXPECT_TRUE(UIManager::Unregister(name)) << name;
    }
}

TEST(UIManagerRemoveClone, RemovesEveryOccurrence) {
    EXPECT_EQ(UIManager::RemoveClone("Get(Clone)(Clone)"), "Get");
    // The marker is cut out wherever it stands, not just at the end of the name.
    EXPECT_EQ(UIManager::RemoveClone("A(Clone)B"), "AB");
    EXPECT_EQ(UIManager::RemoveClone("Plain"), "Plain");
}

}  // namespace
}  // namespace quox
