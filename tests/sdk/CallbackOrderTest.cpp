// SDK callbacks reach the game before the UI handles the frame's presses, whether the UI
// or the SDK was used first: a click always sees what the callbacks of its frame did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "sdk/core/sdk_host.h"
#include "sdk_test_engine.h"

using namespace engine;
using sdk::SdkHost;
using sdk_test::SdkEngine;
using Lines = std::vector<std::string>;

namespace {

UiButton& makeButton(Engine& e) {
  SceneObject& canvas = e.create("Canvas");
  canvas.add<UiCanvas>();
  SceneObject& o = canvas.createChild("Button");
  o.add<UiRect>().sizeDelta = vec2(400.f, 400.f);
  o.add<UiImage>();
  return o.add<UiButton>();
}

TEST(CallbackOrder, SdkCallbacksComeBeforeUiClicksWhicheverWasUsedFirst) {
  for (const bool uiFirst : {true, false}) {
    SCOPED_TRACE(uiFirst ? "UI first" : "SDK first");
    SdkEngine t;
    t.e.device().setResolution(1280, 720, false);
    Lines order;
    if (!uiFirst) SdkHost::of(t.e);
    UiButton& button = makeButton(t.e);
    button.addListener([&] { order.push_back("click"); });
    t.frames(1);  // the UI is up
    SdkHost& host = SdkHost::of(t.e);
    const vec2 centre(640.f, 360.f);
    t.e.input().beginFrame();
    t.e.input().touchBegin(1, centre);
    t.e.input().touchEnd(1, centre);  // a tap inside one frame clicks
    host.post([&] { order.push_back("callback"); });
    t.frames(1);
    EXPECT_EQ(order, (Lines{"callback", "click"}));
  }
}

}  // namespace
