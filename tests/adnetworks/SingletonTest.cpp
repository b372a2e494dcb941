/*
 * Checks two ways of sharing one component: a singleton looked up through the engine and created
 * on demand, and ad components that register themselves when they are added. The singleton tests
 * take a lookup through its outcomes: create, find one, find several, or refuse after a
 * destruction. The refusal is remembered per type and not per world, so a new AdNetWorld doesn't
 * lift it. The typed tests run one scenario over the ad components, whose Instance takes no engine
 * and never creates anything.
 */
#include "game/support/Singleton.h"

#include <gtest/gtest.h>

#include "game/adnetworks/AdmobAdsManager.h"
#include "game/adnetworks/AppLovinAdsManager.h"
#include "game/adnetworks/NativeAdsManager.h"
#include "support/ad_fixture.h"

// Each test uses its own type: once a T has been destroyed, T stays shut for the run.
namespace singleton_test {
// N isn't used inside the class; it only makes Probe<1> and Probe<2> separate types, each with a
// Singleton base of its own.
template <int N>
class Probe : public game::Singleton<Probe<N>> {};
}  // namespace singleton_test

namespace {

using ad_support::AdNetWorld;
using singleton_test::Probe;

size_t objectsNamed(engine::Engine& e, const std::string& name) {
  size_t n = 0;
  e.forEachObject([&](engine::SceneObject& o) {
    n += o.name() == name;
    return true;
  });
  return n;
}

TEST(Singleton, TheFirstInstanceMakesAnObjectKeptAcrossLoadsAndTheSecondReturnsItSilently) {
  AdNetWorld w;
  using T = Probe<1>;
  const std::string name = "~singleton_test::Probe<1>";
  EXPECT_EQ(T::TypeName(), "singleton_test::Probe<1>");
  T* first = T::Instance(*w.e);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object().name(), name);
  EXPECT_EQ(first->object().scene(), &w.e->persistentScene());
  EXPECT_TRUE(w.logged("[Singleton] An instance of singleton_test::Probe<1> is needed in the scene, so '" + name +
                       " (SceneObject)' was created with keepAcrossLoads."));
  // Counted after the first call, so the equality below shows that finding the existing instance
  // logs nothing at all.
  const size_t linesBefore = w.log.lines().size();
  EXPECT_EQ(T::Instance(*w.e), first);
  EXPECT_EQ(w.log.lines().size(), linesBefore);
  EXPECT_EQ(objectsNamed(*w.e, name), 1u);
}

TEST(Singleton, OneInTheSceneIsUsedAndNamed) {
  AdNetWorld w;
  using T = Probe<2>;
  auto& mine = w.e->create("Store handler").add<T>();
  EXPECT_EQ(T::Instance(*w.e), &mine);
  EXPECT_TRUE(w.logged("[Singleton] Using instance already created: Store handler"));
}

TEST(Singleton, TwoInTheSceneAreAnErrorAndOneOfThemIsReturned) {
  AdNetWorld w;
  using T = Probe<3>;
  auto& one = w.e->create("One").add<T>();
  auto& two = w.e->create("Two").add<T>();
  T* got = T::Instance(*w.e);
  // Either one passes, so the test doesn't depend on the order in which the scene is searched.
  EXPECT_TRUE(got == &one || got == &two);
  EXPECT_TRUE(w.logged(
      "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopenning the scene "
      "might fix it."));
  EXPECT_EQ(objectsNamed(*w.e, "~singleton_test::Probe<3>"), 0u);
}

TEST(Singleton, AfterADestructionNoneIsMadeAndEveryCallWarns) {
  AdNetWorld w;
  using T = Probe<4>;
  T* first = T::Instance(*w.e);
  ASSERT_NE(first, nullptr);
  w.e->destroy(first->object());
  // The frame lets the destruction finish before Instance is asked again.
  w.frames(1);
  const std::string warning =
      "[Singleton] Instance 'singleton_test::Probe<4>' already destroyed on application quit. Won't create again - "
      "returning null.";
  EXPECT_EQ(T::Instance(*w.e), nullptr);
  EXPECT_EQ(T::Instance(*w.e), nullptr);
  // Two refused calls give two lines: the warning is repeated and not limited to the first
  // refusal.
  EXPECT_EQ(w.lines(warning), 2u);
  EXPECT_EQ(objectsNamed(*w.e, "~singleton_test::Probe<4>"), 0u);
}

// The ad components register themselves instead: the first one created wins while it
// lives, and once it is gone the next one created takes its place.
template <class T>
class FirstCreatedWins : public ::testing::Test {};

using AdComponents = ::testing::Types<game::AdmobAdsManager, game::AppLovinAdsManager, game::NativeAdsManager>;
TYPED_TEST_SUITE(FirstCreatedWins, AdComponents);

TYPED_TEST(FirstCreatedWins, WhileItLives) {
  AdNetWorld w;
  auto& first = w.e->create("First").add<TypeParam>();
  // Second is added while First holds the place, so it is passed over then and isn't kept as a
  // successor.
  auto& second = w.e->create("Second").add<TypeParam>();
  EXPECT_EQ(TypeParam::Instance(), &first);
  w.e->destroy(first.object());
  w.frames(1);
  EXPECT_EQ(TypeParam::Instance(), nullptr);  // the second never replaced it
  auto& third = w.e->create("Third").add<TypeParam>();
  EXPECT_EQ(TypeParam::Instance(), &third);
  (void)second;
}

}  // namespace
