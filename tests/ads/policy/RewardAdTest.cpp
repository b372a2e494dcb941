// Rewarded currency: the reward is granted when the video is asked for, the buttons go,
// and the scene's currency display is refreshed (menu or play HUD).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/store/store.h"
#include "engine/ui/ui_graphic.h"
#include "game/ads/RewardAd.h"
#include "game/driving/RadioHudControls.h"
#include "game/menu/MenuEngine.h"
#include "support/ad_policy_world.h"

namespace {

using adpolicy_test::PolicyOptions;
using adpolicy_test::PolicyWorld;

// Plain pointers into a shop that the world's scene owns, so they are valid only while that world
// lives.
struct MenuShop {
  game::RewardAd* reward;
  game::MenuEngine* menu;
  engine::SceneObject* buttons;
};

// The menu's shop: the reward component on the garage controller's object (the
// controller itself switched off, so only its display is used).
MenuShop makeShop(PolicyWorld& w) {
  auto obj = engine::SceneObject::make("MenuEngine");
  auto& menu = obj->add<game::MenuEngine>();
  menu.setEnabled(false);
  auto& reward = obj->add<game::RewardAd>();
  engine::SceneObject& buttons = obj->createChild("RewardButtons");
  // Wired before the object joins the scene, so the component has its buttons from the first
  // frame.
  reward.ToggleButtons = &buttons;
  w.e().persistentScene().adopt(std::move(obj));
  return {&reward, &menu, &buttons};
}

// One press: the kind passed to Video and both balances before and after it.
struct GrantCase {
  int kind;
  int dias, budget;  // before
  int diasAfter, budgetAfter;
};

// Kind 0 turns 4 Dias into 5 and kind 1 turns a Budget of 300 into 301. Kinds 2 and -1 grant
// nothing, but they still hide the buttons, refresh the menu's numbers and ask for a video, so
// those checks apply to each row.
TEST(RewardAd, GrantsTheChosenCurrencyAndRefreshesTheMenu) {
  const GrantCase cases[] = {{0, 4, 300, 5, 300}, {1, 4, 300, 4, 301}, {2, 4, 300, 4, 300}, {-1, 0, 0, 0, 0}};
  for (const GrantCase& c : cases) {
    PolicyWorld w;
    MenuShop shop = makeShop(w);
    w.store().setInt("Dias", c.dias);
    w.store().setInt("Budget", c.budget);
    w.frames(1);
    // Taken just before the press, so the rewarded request found below can only come from Video.
    const size_t mark = w.mark();
    shop.reward->Video(c.kind);
    EXPECT_EQ(w.store().getInt("Dias"), c.diasAfter) << c.kind;
    EXPECT_EQ(w.store().getInt("Budget"), c.budgetAfter) << c.kind;
    EXPECT_FALSE(shop.buttons->activeSelf()) << c.kind;
    EXPECT_EQ(shop.menu->Playerdiamond, c.diasAfter) << c.kind;
    EXPECT_EQ(shop.menu->PlayerBudget, c.budgetAfter) << c.kind;
    // The video was asked for through the policy's rewarded choice.
    EXPECT_TRUE(w.tracedSince(mark, "adpolicy AppLovinAdmobRewardedAds fallback")) << c.kind;
  }
}

// One rewarded ad is ready, so the first press shows it and the second finds none. Both still add
// one: Dias goes from 1 to 3 while the trace holds a single shown line.
TEST(RewardAd, EveryPressGrantsWhetherOrNotAVideoWasShown) {
  PolicyOptions o;
  o.ready = {.amR = true};
  PolicyWorld w(o);
  MenuShop shop = makeShop(w);
  w.store().setInt("Dias", 1);
  w.settle();
  shop.reward->Video(0);  // shows the ready video
  shop.reward->Video(0);  // nothing left to show
  w.frames(2);
  EXPECT_EQ(w.store().getInt("Dias"), 3);
  EXPECT_TRUE(w.showingFullScreen());
  // Counting from 0 covers the whole run, set-up included.
  EXPECT_EQ(w.countSince(0, "ad shown mobileads rewarded"), 1);
}

// Here the currency display is the play HUD instead of the menu. A press must rewrite both texts
// from the store, which is why Dias is checked as "7" after a press that only changed the budget.
TEST(RewardAd, InThePlaySceneTheHudShowsTheNewCurrency) {
  PolicyWorld w;
  w.e().scenes().add("PlayScene", [](engine::Scene& scene) {
    auto& canvas = scene.create("Canvas");
    auto& hud = canvas.add<game::RadioHudControls>();
    // Switched off so that the HUD's own updates do not run; the texts then change only through
    // the reward component.
    hud.setEnabled(false);
    hud.playerDias = &canvas.createChild("Dias").add<engine::UiText>();
    hud.PlayerPoint = &canvas.createChild("Points").add<engine::UiText>();
    auto& shop = scene.create("Shop");
    shop.add<game::RewardAd>().ToggleButtons = &shop.createChild("RewardButtons");
  });
  // Stored before the scene loads, so 40 plus one gives the "$41" below.
  w.store().setInt("Dias", 7);
  w.store().setInt("Budget", 40);
  w.e().scenes().load("PlayScene");
  w.frames(2);
  // Looked up after the load, since the builder above runs only when the scene is made.
  auto* hud = w.e().find("Canvas")->get<game::RadioHudControls>();
  auto* reward = w.e().find("Shop")->get<game::RewardAd>();
  reward->Video(1);
  EXPECT_EQ(hud->PlayerPoint->text, "$41");  // the budget, shown as money
  EXPECT_EQ(hud->playerDias->text, "7");
  reward->Video(0);
  EXPECT_EQ(hud->playerDias->text, "8");
  // The buttons are switched off by now, and the lookup still finds them with its second argument
  // set to true.
  EXPECT_FALSE(w.e().find("RewardButtons", true)->activeSelf());
}

// With no menu, no HUD and no ToggleButtons set, Video must skip the missing parts and still store
// the reward: an absent Budget counts as 0 and becomes 1.
TEST(RewardAd, WithoutADisplayTheGrantStillHappens) {
  PolicyWorld w;
  auto& reward = w.spawn<game::RewardAd>("Lonely");
  w.frames(1);
  reward.Video(1);
  EXPECT_EQ(w.store().getInt("Budget"), 1);
}

// The loaded handlers bring the buttons back, while closed and failed hide them. The finished
// handler takes its currency from the last Video call, not from its own arguments.
TEST(RewardAd, EventHandlersShowHideAndGrantWithTheLastKind) {
  PolicyWorld w;
  MenuShop shop = makeShop(w);
  w.frames(1);
  shop.reward->onRewardedVideoLoaded(true);
  EXPECT_TRUE(shop.buttons->activeSelf());
  shop.reward->onRewardedVideoClosed(true);
  EXPECT_FALSE(shop.buttons->activeSelf());
  shop.reward->HandleRewardBasedVideoLoaded();
  EXPECT_TRUE(shop.buttons->activeSelf());
  shop.reward->onRewardedVideoFailedToLoad();
  EXPECT_FALSE(shop.buttons->activeSelf());

  shop.reward->Video(1);
  // Video(1) has already made the budget 1, and this adds one more to give 2. The amount 2.5 and
  // the name "coins" only reach the log.
  shop.reward->onRewardedVideoFinished(2.5, "coins");
  EXPECT_TRUE(w.logged("HandleRewardBasedVideoRewarded event received for 2.5 coins"));
  EXPECT_EQ(w.store().getInt("Budget"), 2);
  EXPECT_EQ(shop.menu->PlayerBudget, 2);
  // These handlers are checked only for the line they log.
  shop.reward->onRewardedVideoShown();
  shop.reward->onRewardedVideoClicked();
  shop.reward->onRewardedVideoExpired();
  shop.reward->HandleRewardBasedVideoOpened();
  shop.reward->HandleRewardBasedVideoStarted();
  for (const char* line :
       {"Video shown", "Video clicked", "Video expired", "HandleRewardBasedVideoOpened event received",
        "HandleRewardBasedVideoStarted event received"})
    EXPECT_TRUE(w.logged(line)) << line;
}

}  // namespace
