// Dialogs that hold the screen, and the record of presses that landed on the interface.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui_fixture.h"

namespace ui_test {
namespace {

struct Dialogs : UiScreen {
  SceneObject& behind = box("Behind", vec2(0.f), vec2(400.f, 400.f));  // a garage widget
  SceneObject& first = box("First", vec2(-100.f, 0.f), vec2(300.f, 200.f));
  SceneObject& second = box("Second", vec2(100.f, 0.f), vec2(300.f, 200.f));
  SceneObject& after = box("After", vec2(0.f, 250.f), vec2(100.f, 100.f));  // later in the hierarchy
  UiModal* firstModal = nullptr;
  UiModal* secondModal = nullptr;
  int behindClicks = 0, firstClicks = 0;

  Dialogs() {
    behind.add<UiButton>().addListener([this] { ++behindClicks; });
    first.add<UiButton>().addListener([this] { ++firstClicks; });
    firstModal = &UiModal::make(first);
    secondModal = &UiModal::make(second);
    first.setActive(false);
    second.setActive(false);
  }
  std::vector<std::string> drawOrder() {
    std::vector<std::string> names;
    for (UiGraphic* g : uiDrawList(e)) names.push_back(g->object().name());
    return names;
  }
};

TEST(UiModal, ADialogDrawsOverTheRestAboveOneSharedBackdropAndTheLastOpenedIsOnTop) {
  Dialogs d;
  EXPECT_EQ(d.drawOrder(), (std::vector<std::string>{"Behind", "After"}));
  EXPECT_EQ(topModal(d.e), nullptr);
  EXPECT_EQ(d.firstModal->backdrop(), d.secondModal->backdrop());

  d.first.setActive(true);
  EXPECT_EQ(d.drawOrder(), (std::vector<std::string>{"Behind", "After", "ModalBackdrop", "First"}));
  d.second.setActive(true);
  EXPECT_EQ(topModal(d.e), d.secondModal);
  EXPECT_EQ(d.drawOrder(), (std::vector<std::string>{"Behind", "After", "First", "ModalBackdrop", "Second"}));
  d.second.setActive(false);
  d.first.setActive(false);
  d.first.setActive(true);  // opened again: on top again
  d.second.setActive(true);
  d.first.setActive(false);
  d.first.setActive(true);
  EXPECT_EQ(d.drawOrder(), (std::vector<std::string>{"Behind", "After", "Second", "ModalBackdrop", "First"}));
}

TEST(UiModal, ADialogClosedOrDestroyedLeavesTheTopToTheOneBelow) {
  Dialogs d;
  d.first.setActive(true);
  d.second.setActive(true);
  d.second.get<UiModal>()->setEnabled(false);
  EXPECT_EQ(topModal(d.e), d.firstModal);
  d.second.get<UiModal>()->setEnabled(true);  // enabled again: opened again, on top
  EXPECT_EQ(topModal(d.e), d.secondModal);
  d.e.destroy(d.second);
  d.frame();
  EXPECT_EQ(topModal(d.e), d.firstModal);
  d.canvasObject->setActive(false);  // the whole screen hidden
  EXPECT_EQ(topModal(d.e), nullptr);
}

TEST(UiCanvas, RootsGoBySortOrderAndTiesByHierarchyWhateverTheOrderTheyCameOn) {
  UiScreen s;
  SceneObject& a = s.e.create("A");
  SceneObject& b = s.e.create("B");
  SceneObject& holder = s.e.create("Holder");
  SceneObject& c = holder.createChild("C");
  SceneObject& nested = s.canvasObject->createChild("Nested");
  for (SceneObject* o : {&a, &b, &c, &nested}) {
    o->setActive(false);
    o->add<UiCanvas>();
  }
  auto names = [&] {
    std::vector<std::string> out;
    for (UiCanvas* k : UiCanvas::rootsInOrder(s.e)) out.push_back(k->object().name());
    return out;
  };
  // Switched on last first: the order is still the hierarchy's.
  for (SceneObject* o : {&nested, &c, &b, &a}) o->setActive(true);
  EXPECT_EQ(names(), (std::vector<std::string>{"Canvas", "A", "B", "C"}));
  b.get<UiCanvas>()->sortOrder = -1;
  c.get<UiCanvas>()->sortOrder = 2;
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "Canvas", "A", "C"}));
  holder.setActive(false);
  a.get<UiCanvas>()->setEnabled(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "Canvas"}));
  // A canvas inside another draws in place, not as a root; alone, it is one.
  s.canvas->setEnabled(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "Nested"}));
}

TEST(UiModal, NothingBehindAnOpenDialogTakesATapAndTheDialogDoes) {
  Dialogs d;
  const vec2 onlyBehind = d.at(vec2(0.f, -170.f));  // on Behind, off both dialogs
  d.tap(onlyBehind);
  EXPECT_EQ(d.behindClicks, 1);
  d.first.setActive(true);
  d.tap(onlyBehind);
  EXPECT_EQ(d.behindClicks, 1);
  d.tap(d.at(vec2(-150.f, 0.f)));
  EXPECT_EQ(d.firstClicks, 1);
  d.second.setActive(true);  // over the first one's right half, and the first is now dimmed
  d.tap(d.at(vec2(-150.f, 0.f)));
  EXPECT_EQ(d.firstClicks, 1);
  d.second.setActive(false);
  d.tap(d.at(vec2(-150.f, 0.f)));
  EXPECT_EQ(d.firstClicks, 2);
}

TEST(UiEvents, EachPressRemembersWhetherItLandedOnTheInterface) {
  UiScreen s;
  SceneObject& panel = s.box("Panel", vec2(0.f), vec2(200.f, 200.f));
  SceneObject& text = s.box("Label", vec2(300.f, 0.f), vec2(100.f, 100.f));
  text.get<UiImage>()->raycastTarget = false;  // drawn, but takes no presses
  struct Case {
    vec2 where;
    bool onUi;
  } cases[] = {{s.at(vec2(0.f)), true}, {s.at(vec2(300.f, 0.f)), false}, {s.at(vec2(-500.f, 0.f)), false}};
  for (const Case& c : cases) {
    s.tap(c.where, 3);
    EXPECT_EQ(s.events().pressOnUi(3), c.onUi) << c.where.x;  // kept after the release
    s.mouseClick(c.where);
    EXPECT_EQ(s.events().pressOnUi(-1), c.onUi) << c.where.x;
    EXPECT_EQ(s.events().primaryPressOnUi(), c.onUi) << c.where.x;
  }
  (void)panel;
  EXPECT_FALSE(s.events().pressOnUi(42));  // a pointer never pressed
}

}  // namespace
}  // namespace ui_test
