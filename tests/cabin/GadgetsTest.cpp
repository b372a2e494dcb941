// The car gadgets: hazard flashers and their lamp groups, pop-up headlights, the sliding
// sunroof, the folding hard-top, the garage's roof button and the linked door part.
// Gadgets sit switched off in the car until a command switches them on, as on a car model.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/cabin/BMWRoof.h"
#include "game/cabin/DMCSideDoor.h"
#include "game/cabin/Farlar.h"
#include "game/cabin/FlashMain.h"
#include "game/cabin/Flashers.h"
#include "game/cabin/SunRoof.h"
#include "game/cabin/SunroofControl.h"
#include "game/menu/OrbitCamera.h"

namespace {

constexpr double kDt = 1.0 / 64;
constexpr float kFrame = static_cast<float>(kDt);

void frames(engine::Engine& e, int n = 1) {
  for (int i = 0; i < n; ++i) e.runFrame(kDt);
}

engine::vec3 euler(engine::SceneObject& o) { return engine::quatToEuler(o.transform().localRotation()); }

// Degrees in [0, 360) back to a signed angle.
float signedAngle(float a) { return a > 180.f ? a - 360.f : a; }

// A car object built detached (so switched-off gadgets stay off) and then put in the scene.
engine::SceneObject& place(engine::Engine& e, std::function<void(engine::SceneObject&)> build,
                           const std::string& name = "Car") {
  return e.instantiate([&] {
    auto car = engine::SceneObject::make(name);
    build(*car);
    return car;
  });
}

// ---- hazard flashers --------------------------------------------------------------------

struct HazardRig {
  engine::Engine e;
  game::FlashMain* main = nullptr;
  game::Flashers* group = nullptr;
  std::vector<engine::MeshRenderer*> lamps;
  std::shared_ptr<engine::Material> lit = engine::Material::make("lit", {1.f, 0.6f, 0.f, 1.f});
  std::shared_ptr<engine::Material> dark = engine::Material::make("dark", {0.2f, 0.2f, 0.2f, 1.f});

  HazardRig() {
    place(e, [&](engine::SceneObject& car) {
      main = &car.add<game::FlashMain>();
      main->WaitTimer = 0.5f;
      engine::SceneObject& g = car.createChild("Left");
      group = &g.add<game::Flashers>();
      group->SlideTimer = 0.1f;
      group->OpenMat = lit;
      group->CloseMat = dark;
      for (int i = 0; i < 3; ++i) {
        auto& r = g.createChild("Lamp" + std::to_string(i)).add<engine::MeshRenderer>(nullptr, dark);
        lamps.push_back(&r);
        group->FlashObjects.push_back(&r);
      }
      main->myflashers.push_back(group);
    });
  }
  int litCount() const {
    int n = 0;
    for (auto* l : lamps) n += l->material == lit;
    return n;
  }
  double now() { return e.clock().time(); }
};

TEST(FlashMain, FirstStartBlinksAtOnceAndLampsLightOneByOne) {
  HazardRig h;
  frames(h.e);
  double start = h.now();
  h.main->ToggleFlashes();
  EXPECT_TRUE(h.main->Work);

  std::vector<double> litAt(4, -1), darkAt, relitAt;
  int lastLit = 0;
  bool wasLighting = false;
  double firstLight = -1;
  for (int f = 0; f < 90; ++f) {
    frames(h.e);
    double t = h.now() - start;
    int n = h.litCount();
    if (h.main->Lighting && !wasLighting) (firstLight < 0 ? firstLight : relitAt.emplace_back()) = t;
    if (!h.main->Lighting && wasLighting) darkAt.push_back(t);
    wasLighting = h.main->Lighting;
    if (firstLight >= 0 && darkAt.empty() && n > lastLit) litAt[static_cast<size_t>(n)] = t;
    lastLit = n;
  }
  // The sequences start on the first frame, since the timer starts at 0.
  EXPECT_NEAR(firstLight, kDt, 1e-9);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GE(litAt[static_cast<size_t>(k)] - firstLight, 0.1 * k - 1e-6);
    EXPECT_LE(litAt[static_cast<size_t>(k)] - firstLight, 0.1 * k + kDt + 1e-6);
  }
  // Dark half a second later, lit again a second after the first start (each switch
  // takes the frame it happens in).
  ASSERT_FALSE(darkAt.empty());
  EXPECT_GE(darkAt[0] - firstLight, 0.5);
  EXPECT_LE(darkAt[0] - firstLight, 0.5 + 1.5 * kDt);
  ASSERT_FALSE(relitAt.empty());
  EXPECT_GE(relitAt[0] - firstLight, 1.0);
  EXPECT_LE(relitAt[0] - firstLight, 1.0 + 2.5 * kDt);
}

TEST(FlashMain, StoppingMidSequenceLeavesTheRestToLightAndRestartWaitsOutTheTimer) {
  HazardRig h;
  h.main->ToggleFlashes();
  frames(h.e, 8);  // 0.125 s: the first lamp is lit
  EXPECT_EQ(h.litCount(), 1);

  h.main->ToggleFlashes();
  EXPECT_FALSE(h.main->Work);
  EXPECT_EQ(h.litCount(), 0);
  frames(h.e, 32);  // the running sequence still lights the other two
  EXPECT_EQ(h.litCount(), 2);
  frames(h.e, 128);
  EXPECT_EQ(h.litCount(), 2);  // and they stay lit: no blink runs
  float left = h.main->timer;
  EXPECT_GT(left, 0.f);  // stopping kept what was left of the blink

  // A restart lights only once that time has passed.
  h.main->ToggleFlashes();
  int wait = static_cast<int>(std::ceil(left / kFrame));
  frames(h.e, wait - 1);
  EXPECT_FALSE(h.main->Lighting);
  frames(h.e, 2);
  EXPECT_TRUE(h.main->Lighting);
  // The next put-out darkens everything, the leftovers included.
  frames(h.e, 34);
  EXPECT_FALSE(h.main->Lighting);
  EXPECT_EQ(h.litCount(), 0);
}

// ---- pop-up headlights ------------------------------------------------------------------

struct LightsRig {
  engine::Engine e;
  game::FlashMain* main = nullptr;
  game::Farlar* heads = nullptr;
  engine::SceneObject *beam0 = nullptr, *beam1 = nullptr, *lens0 = nullptr, *lens1 = nullptr;
  std::shared_ptr<engine::Material> lens = engine::Material::make("lens");

  LightsRig() {
    place(e, [&](engine::SceneObject& car) {
      main = &car.add<game::FlashMain>();
      engine::SceneObject& h = car.createChild("Heads");
      heads = &h.add<game::Farlar>();
      heads->setEnabled(false);
      heads->acilmaacisi = 30.f;
      heads->indirmeacisi = 45.f;
      heads->Mercek = lens;
      beam0 = &h.createChild("BeamL");
      beam1 = &h.createChild("BeamR");
      beam0->setActive(false);
      beam1->setActive(false);
      lens0 = &h.createChild("LensL");
      lens1 = &h.createChild("LensR");
      heads->Beams = {beam0, beam1};
      heads->Mercekler = {lens0, lens1};
      main->myheads = heads;
    });
  }
};

TEST(Farlar, PopUpAnimatesOnceIgnoresASecondTapAndDropsAtOnce) {
  LightsRig l;
  engine::LogCapture log;
  frames(l.e);
  EXPECT_FALSE(l.heads->enabled());

  l.main->ToggleLights();
  EXPECT_TRUE(log.contains("yakti"));
  EXPECT_TRUE(l.heads->open);
  EXPECT_TRUE(l.main->HeadlightsUp());
  EXPECT_TRUE(l.beam0->activeSelf() && l.beam1->activeSelf());
  EXPECT_EQ(l.lens->mainColor, engine::vec4(1.f));

  // Half a second: the beams swing out in mirror image at 30 degrees/s.
  frames(l.e, 32);
  EXPECT_FLOAT_EQ(l.heads->acilma, 15.f);
  EXPECT_NEAR(euler(*l.beam0).y, 15.f, 1e-3);
  EXPECT_NEAR(signedAngle(euler(*l.beam1).y), -15.f, 1e-3);

  // A second tap while it runs changes nothing.
  l.main->ToggleLights();
  EXPECT_TRUE(l.heads->open);
  EXPECT_TRUE(l.heads->enabled());

  // Out (1 s), back at 15 degrees/s (2 s), lenses down 45 degrees (1.5 s) and up
  // (1.5 s), then off.
  std::vector<std::string> phases;
  auto phase = [&] {
    if (!l.heads->ac) return "out";
    if (!l.heads->topla) return "back";
    if (!l.heads->indir) return "down";
    if (!l.heads->kaldir) return "up";
    return "done";
  };
  int framesRun = 32;
  float lensMax = 0.f;
  while (l.heads->enabled() && framesRun < 64 * 10) {
    if (phases.empty() || phases.back() != phase()) phases.push_back(phase());
    frames(l.e);
    ++framesRun;
    lensMax = std::max(lensMax, l.heads->indirme);
  }
  EXPECT_EQ(phases, (std::vector<std::string>{"out", "back", "down", "up", "done"}));
  EXPECT_NEAR(framesRun * kDt, 1.0 + 2.0 + 1.5 + 1.5, 5 * kDt);
  EXPECT_FLOAT_EQ(lensMax, 45.f);
  EXPECT_NEAR(euler(*l.lens1).y, 0.f, 1e-3);
  EXPECT_TRUE(l.beam0->activeSelf());  // resting up: beams stay visible
  EXPECT_TRUE(l.main->HeadlightsUp());

  // Tapped after it ended: down at once, no animation.
  l.main->ToggleLights();
  EXPECT_FALSE(l.heads->open);
  EXPECT_FALSE(l.heads->enabled());
  EXPECT_FALSE(l.beam0->activeSelf() || l.beam1->activeSelf());
  EXPECT_EQ(l.lens->mainColor, engine::vec4(0.5f, 0.5f, 0.5f, 1.f));
  EXPECT_FALSE(l.main->HeadlightsUp());
}

// ---- sliding sunroof --------------------------------------------------------------------

struct SunRoofCar {
  engine::Engine* e = nullptr;
  engine::SceneObject* car = nullptr;
  game::SunRoof* roof = nullptr;
  engine::AudioSource* servo = nullptr;
  engine::SceneObject *front = nullptr, *rear = nullptr, *slider = nullptr;

  void open(bool on) {
    roof->Ac = on;
    roof->setEnabled(true);
  }
};

SunRoofCar addSunRoofCar(engine::Engine& e, float rate, const std::string& name = "Car") {
  SunRoofCar s;
  s.e = &e;
  s.car = &place(
      e,
      [&](engine::SceneObject& c) {
        c.setTag("Player");
        engine::SceneObject& r = c.createChild("SunRoof");
        s.roof = &r.add<game::SunRoof>();
        s.roof->setEnabled(false);
        s.roof->AcilmaHizi = rate;
        s.roof->OnMenteseAcisi = 4.f;
        s.roof->ArkaMenteseAcisi = 3.f;
        s.roof->KizakMesafesi = 0.5f;
        s.front = &r.createChild("Front");
        s.rear = &r.createChild("Rear");
        s.slider = &r.createChild("Slider");
        s.roof->OnMentese = s.front;
        s.roof->ArkaMentese = s.rear;
        s.roof->Kizak = s.slider;
        s.servo = &r.add<engine::AudioSource>(engine::tones::hum("servo", 90.f, 1.0));
        s.servo->loop = true;
        s.servo->playOnAwake = false;
        s.roof->servo = s.servo;
      },
      name);
  return s;
}

TEST(SunRoof, OpensStageByStageAtTheirRatesWithTheServo) {
  engine::Engine e;
  SunRoofCar s = addSunRoofCar(e, 0.f);  // left at 0 in the scene: 2 degrees/s
  frames(e);
  s.open(true);
  EXPECT_TRUE(s.servo->isPlaying());
  frames(e, 64);
  EXPECT_FLOAT_EQ(s.roof->AcilmaHizi, 2.f);
  EXPECT_FLOAT_EQ(s.roof->oa, 2.f);
  EXPECT_FLOAT_EQ(s.roof->aa, 0.f);
  EXPECT_FLOAT_EQ(s.servo->pitch(), 0.6f);
  EXPECT_NEAR(euler(*s.front).x, 2.f, 1e-3);

  frames(e, 64 + 32);  // front hinge there after 2 s, then the rear at 1.5 degrees/s
  EXPECT_FLOAT_EQ(s.roof->oa, 4.f);
  EXPECT_NEAR(s.roof->aa, 0.75f, 1.5f * kFrame + 1e-5f);
  EXPECT_FLOAT_EQ(s.roof->km, 0.f);
  EXPECT_FLOAT_EQ(s.servo->pitch(), 0.5f);
  EXPECT_NEAR(euler(*s.rear).y, 180.f, 1e-2);

  frames(e, 64 * 2);  // rear there (2 s in all), slider at 0.25 units/s
  EXPECT_FLOAT_EQ(s.roof->aa, 3.f);
  EXPECT_GT(s.roof->km, 0.f);
  EXPECT_FLOAT_EQ(s.servo->pitch(), 0.7f);
  frames(e, 64 * 2 + 4);
  EXPECT_FLOAT_EQ(s.roof->km, 0.5f);
  EXPECT_FLOAT_EQ(s.slider->transform().localPosition().z, 0.5f);
  EXPECT_FALSE(s.roof->enabled());
  EXPECT_FALSE(s.servo->isPlaying());
}

TEST(SunRoof, ReversedMidWayClosesFromWhereItIs) {
  engine::Engine e;
  SunRoofCar s = addSunRoofCar(e, 4.f);
  s.open(true);
  frames(e, 64 + 2 * 64 + 32);  // hinges open, slider half a second out
  float km = s.roof->km;
  ASSERT_GT(km, 0.f);
  ASSERT_LT(km, 0.5f);

  s.open(false);
  frames(e);
  EXPECT_LT(s.roof->km, km);         // the slider goes back first
  EXPECT_FLOAT_EQ(s.roof->aa, 3.f);  // the hinges wait for it
  frames(e, 64 * 6);
  EXPECT_FLOAT_EQ(s.roof->km, 0.f);
  EXPECT_FLOAT_EQ(s.roof->aa, 0.f);
  EXPECT_FLOAT_EQ(s.roof->oa, 0.f);
  EXPECT_FALSE(s.roof->enabled());
}

// ---- folding hard-top -------------------------------------------------------------------

struct HardTopCar {
  engine::Engine* e = nullptr;
  engine::SceneObject* car = nullptr;
  game::BMWRoof* roof = nullptr;
  engine::SceneObject *front = nullptr, *rear = nullptr;
  engine::quat frontOpen = engine::eulerToQuat({20.f, 0.f, 0.f});

  // Which part moves in each stretch of frames, in order, until the move ends.
  std::vector<std::string> stages() {
    std::vector<std::string> out;
    for (int f = 0; f < 64 * 60 && roof->enabled(); ++f) {
      engine::vec3 fp = front->transform().localPosition(), rp = rear->transform().localPosition();
      float trunk = roof->BagajAcisi, hinge = roof->MenteseAcisi;
      frames(*e);
      std::string s = front->transform().localPosition() != fp  ? "front"
                      : rear->transform().localPosition() != rp ? "rear"
                      : roof->BagajAcisi != trunk               ? "trunk"
                      : roof->MenteseAcisi != hinge             ? "hinge"
                                                                : "";
      if (!s.empty() && (out.empty() || out.back() != s)) out.push_back(s);
    }
    return out;
  }
};

HardTopCar addHardTopCar(engine::Engine& e) {
  HardTopCar h;
  h.e = &e;
  h.car = &place(e, [&](engine::SceneObject& c) {
    c.setTag("Player");
    engine::SceneObject& r = c.createChild("HardTop");
    h.roof = &r.add<game::BMWRoof>();
    h.roof->setEnabled(false);
    auto part = [&](const char* name, engine::vec3 at, engine::quat rot = engine::quat(1.f, 0.f, 0.f, 0.f)) {
      engine::SceneObject& o = r.createChild(name);
      o.transform().setLocalPosition(at);
      o.transform().setLocalRotation(rot);
      return &o;
    };
    h.front = part("Front", {0.f, 1.f, 0.5f});
    h.rear = part("Rear", {0.f, 1.f, -0.5f});
    h.roof->OnParca = h.front;
    h.roof->OnParcaKapaliPos = part("FrontClosed", {0.f, 1.f, 0.5f});
    h.roof->OnParcaAcikPos = part("FrontOpen", {0.f, 1.f, 0.4f}, h.frontOpen);
    h.roof->ArkaParca = h.rear;
    h.roof->ArkaParcaKapali = part("RearClosed", {0.f, 1.f, -0.5f});
    h.roof->ArkaParcaAcik = part("RearOpen", {0.f, 0.95f, -0.5f});
    h.roof->Bagaj = part("Trunk", {0.f, 0.8f, -1.5f});
    h.roof->AnaMentese = part("MainHinge", {0.f, 0.9f, -1.f});
    h.roof->ToplamaMentese = part("FoldHinge", {0.f, 0.9f, -0.8f});
  });
  return h;
}

TEST(BMWRoof, FoldsAwayAndBackInItsOrderIgnoringTapsWhileMoving) {
  engine::Engine e;
  HardTopCar h = addHardTopCar(e);
  frames(e);
  h.roof->ToggleRoof();
  EXPECT_TRUE(h.roof->Opening);
  frames(e, 10);
  h.roof->ToggleRoof();  // ignored while moving
  EXPECT_TRUE(h.roof->Opening);
  EXPECT_FALSE(h.roof->Closing);

  EXPECT_EQ(h.stages(), (std::vector<std::string>{"front", "rear", "trunk", "hinge", "trunk"}));
  EXPECT_TRUE(h.roof->Open);
  EXPECT_FALSE(h.roof->Opening);
  EXPECT_FALSE(h.roof->enabled());
  EXPECT_FLOAT_EQ(h.roof->MenteseAcisi, 190.f);
  EXPECT_FLOAT_EQ(h.roof->BagajAcisi, 0.f);
  // The front part ends at its open pose, turned most of the way toward its rotation.
  EXPECT_NEAR(h.front->transform().localPosition().z, 0.4f, 1e-5);
  EXPECT_GT(std::abs(glm::dot(h.front->transform().rotation(), h.frontOpen)), 0.95f);

  h.roof->ToggleRoof();
  EXPECT_TRUE(h.roof->Closing);
  EXPECT_EQ(h.stages(), (std::vector<std::string>{"trunk", "hinge", "trunk", "rear", "front"}));
  EXPECT_FALSE(h.roof->Open);
  EXPECT_FALSE(h.roof->Closing);
  EXPECT_FLOAT_EQ(h.roof->MenteseAcisi, 0.f);
  EXPECT_NEAR(h.front->transform().localPosition().z, 0.5f, 1e-5);
}

// ---- the garage's roof button -----------------------------------------------------------

// The garage camera and the roof button on the garage controller.
struct Garage {
  game::OrbitCamera* cam = nullptr;
  game::SunroofControl* control = nullptr;
  explicit Garage(engine::Engine& e) {
    place(
        e,
        [&](engine::SceneObject& c) {
          cam = &c.add<game::OrbitCamera>();
          cam->setEnabled(false);  // only its angles matter here
        },
        "GarageCam");
    control = &e.create("MenuEngine").add<game::SunroofControl>();
  }
};

TEST(SunroofControl, SunroofOpensWithTheCameraSwingAndClosesWithout) {
  engine::Engine e;
  Garage g(e);
  SunRoofCar s = addSunRoofCar(e, 4.f);
  g.control->TargetCar(s.car);
  EXPECT_EQ(g.control->mySunRoof.get(), s.roof);
  g.control->Toggle();
  EXPECT_TRUE(g.control->open);
  EXPECT_TRUE(s.roof->Ac);
  EXPECT_TRUE(s.roof->enabled());
  EXPECT_FLOAT_EQ(g.cam->mouseX, 130.f);
  EXPECT_FLOAT_EQ(g.cam->mouseY, 20.f);
  g.cam->mouseX = 10.f;
  g.control->Toggle();
  EXPECT_FALSE(s.roof->Ac);
  EXPECT_TRUE(s.roof->enabled());
  EXPECT_FLOAT_EQ(g.cam->mouseX, 10.f);
}

// The flag is the button's: on the next car the first tap sends what that car already has.
TEST(SunroofControl, FlagCarriedOverToAnotherCarCostsOneTap) {
  engine::Engine e;
  Garage g(e);
  SunRoofCar first = addSunRoofCar(e, 4.f, "First");
  g.control->TargetCar(first.car);
  g.control->Toggle();
  ASSERT_TRUE(g.control->open);

  // The garage shows the next car.
  first.car->setTag("Untagged");
  first.car->setActive(false);
  SunRoofCar second = addSunRoofCar(e, 4.f, "Second");
  g.control->TargetCar(second.car);
  g.control->Toggle();
  EXPECT_FALSE(second.roof->Ac);
  frames(e, 2);
  EXPECT_FALSE(second.roof->enabled());  // nothing to do: it was closed already
  EXPECT_FLOAT_EQ(second.roof->oa, 0.f);
  g.control->Toggle();
  EXPECT_TRUE(second.roof->Ac);
  frames(e, 2);
  EXPECT_GT(second.roof->oa, 0.f);
}

TEST(SunroofControl, HardTopTapWhileFoldingOnlySwingsTheCamera) {
  engine::Engine e;
  Garage g(e);
  HardTopCar h = addHardTopCar(e);
  g.control->TargetCar(h.car);
  EXPECT_FALSE(g.control->mySunRoof);
  EXPECT_EQ(g.control->bmwroofer.get(), h.roof);
  g.control->Toggle();
  EXPECT_TRUE(h.roof->Opening);
  EXPECT_FLOAT_EQ(g.cam->mouseX, 175.f);
  EXPECT_FLOAT_EQ(g.cam->mouseY, 6.f);
  frames(e, 20);
  g.cam->mouseX = 0.f;
  g.cam->mouseY = 0.f;
  g.control->Toggle();
  EXPECT_TRUE(h.roof->Opening);
  EXPECT_FALSE(h.roof->Closing);
  EXPECT_FLOAT_EQ(g.cam->mouseX, 175.f);
  EXPECT_FLOAT_EQ(g.cam->mouseY, 6.f);
}

// ---- linked door part -------------------------------------------------------------------

TEST(DMCSideDoor, TurnsAgainstTheHingeAngle) {
  engine::Engine e;
  engine::SceneObject& car = e.create("Car");
  engine::SceneObject& hinge = car.createChild("Hinge");
  engine::SceneObject& part = car.createChild("DoorPart");
  part.add<game::DMCSideDoor>().MenteseBaba = &hinge;
  for (float x : {0.f, 35.f, 80.f}) {
    hinge.transform().setLocalEuler({x, 0.f, 0.f});
    frames(e);
    EXPECT_NEAR(signedAngle(euler(part).z), -x, 1e-3) << x;
  }
}

}  // namespace
