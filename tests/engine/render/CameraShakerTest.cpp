/*
 * Runs a real engine frame by frame and compares a shaken camera with the pose it rests in. Each
 * test starts shakes, steps a known number of frames, then reads fades, states, offsets and the
 * transform. Together they pin the fade timing, the size and sum of the offsets, that game code
 * works on the unshaken pose, and that a handle stops resolving once its shake or shaker is gone.
 * Many checks use exact equality, because a pose that is nearly restored would drift over time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/camera_shaker.h"

using namespace engine;

namespace {

// 1/64 s frames keep fade sums exact, so "after exactly its time" can be asserted.
constexpr double kFrame = 1.0 / 64.0;

// Members are initialised in declaration order, so the engine has to stay above the camera it
// creates. The rest values are set before the constructor body uses them. The camera and shaker
// live in the engine, so neither may be used once the object is destroyed.
struct ShakeRig {
  explicit ShakeRig(uint64_t seed = 1) : e(EngineConfig{seed, ""}), cam(e.create("Cam")) {
    cam.transform().setLocalPosition(restPos);
    cam.transform().setLocalEuler(restEuler);
    // Read back from the transform, so that atRest can compare the quaternion exactly with what
    // the Euler angles became.
    restRot = cam.transform().localRotation();
    shaker = &CameraShaker::of(cam);
  }
  void run(int frames, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) e.runFrame(dt);
  }
  // Compares without tolerance: even a rounding error left behind by a shake counts as not at
  // rest.
  bool atRest() const {
    return cam.transform().localPosition() == restPos && cam.transform().localRotation() == restRot &&
           cam.transform().localEuler() == restEuler;
  }
  float distanceFromRest() const { return glm::length(cam.transform().localPosition() - restPos); }

  Engine e;
  SceneObject& cam;
  CameraShaker* shaker;
  vec3 restPos{1.f, 2.f, 3.f};
  vec3 restEuler{10.f, 20.f, 0.f};
  quat restRot;
};

TEST(CameraShake, FadeInReachesFullMagnitudeExactlyAfterItsTime) {
  struct Case {
    float fadeIn;
    double dt;
  };
  for (Case c :
       {Case{0.f, kFrame}, Case{0.25f, kFrame}, Case{1.f, kFrame}, Case{0.5f, 1.0 / 60}, Case{1.f, 1.0 / 30}}) {
    SCOPED_TRACE(testing::Message() << "fadeIn " << c.fadeIn << " dt " << c.dt);
    ShakeRig rig;
    ShakeInstance& s = rig.shaker->startShake(2.f, 5.f, c.fadeIn);
    // Rounded, since a quotient such as 0.5 / (1/60) may land just beside 30. The frames are then
    // run in three parts, half, all but one, and the last: 0.25 s at 1/64 s is 16 frames, run as 8
    // + 7 + 1. That shows full magnitude arriving on the last frame and not before.
    const int frames = static_cast<int>(std::lround(c.fadeIn / c.dt));
    if (frames > 0) {
      rig.run(frames / 2, c.dt);
      EXPECT_NEAR(s.fade(), 0.5f, 0.06f);  // linear on the way up
      EXPECT_EQ(s.state(), ShakeState::FadingIn);
      rig.run(frames - frames / 2 - 1, c.dt);
      EXPECT_LT(s.currentMagnitude(), 2.f);
      rig.run(1, c.dt);
    } else {
      EXPECT_EQ(s.currentMagnitude(), 2.f);  // no fade: full at once
      rig.run(1, c.dt);
    }
    EXPECT_EQ(s.currentMagnitude(), 2.f);
    EXPECT_EQ(s.state(), ShakeState::Sustained);
    rig.run(30, c.dt);
    EXPECT_EQ(s.currentMagnitude(), 2.f) << "a sustained shake holds";
  }
}

TEST(CameraShake, OneShotEndsAfterFadeInPlusFadeOutAndLeavesTheCameraExactlyAtRest) {
  ShakeRig rig;
  rig.shaker->shakeOnce(3.f, 10.f, 0.25f, 0.5f);  // 16 + 32 frames
  float furthest = 0.f;
  // 47 frames is one short of the whole shake, so it must still be listed and fading out; the 48th
  // frame removes it and restores the pose.
  for (int i = 0; i < 47; ++i) {
    rig.run(1);
    furthest = std::max(furthest, rig.distanceFromRest());
  }
  EXPECT_GT(furthest, 0.05f) << "the shake moved the camera";
  ASSERT_EQ(rig.shaker->instances().size(), 1u);
  EXPECT_EQ(rig.shaker->instances()[0]->state(), ShakeState::FadingOut);
  rig.run(1);
  EXPECT_TRUE(rig.shaker->instances().empty());
  EXPECT_TRUE(rig.atRest());
  rig.run(10);
  EXPECT_TRUE(rig.atRest());
}

TEST(CameraShake, OneShotDurationHoldsWithUnevenFrames) {
  ShakeRig rig;
  rig.shaker->shakeOnce(1.f, 4.f, 0.2f, 0.3f);
  double t = 0.0;
  const double dts[] = {0.013, 0.021, 0.017, 0.033};
  int i = 0;
  while (t + dts[i % 4] < 0.495) {  // stop just short of the 0.5 s it lasts
    double dt = dts[i++ % 4];
    rig.e.runFrame(dt);
    t += dt;
  }
  EXPECT_EQ(rig.shaker->instances().size(), 1u) << "still fading out at " << t;
  // The loop above stops at 0.471 s, because the next step of 0.033 s would pass 0.495 s. Three
  // steps of 0.02 s then reach 0.531 s, past the end.
  rig.run(3, 0.02);
  EXPECT_TRUE(rig.shaker->instances().empty());
  EXPECT_TRUE(rig.atRest());

  // Frames longer than the fade-in: the time past full counts toward the fade-out, so a
  // 0.2 s shake is over on the frame that passes 0.2 s (the third of 0.075 s).
  ShakeRig big;
  big.shaker->shakeOnce(1.f, 4.f, 0.1f, 0.1f);
  // At 0.15 s the fade-out has already used the 0.05 s left over from the fade-in and has 0.05 s
  // to go. Were that leftover dropped, the fade-out would run until 0.25 s and need a fourth
  // frame.
  big.run(2, 0.075);
  EXPECT_EQ(big.shaker->instances().size(), 1u);
  big.run(1, 0.075);
  EXPECT_TRUE(big.shaker->instances().empty());
}

TEST(CameraShake, OffsetsStayWithinMagnitudeTimesInfluence) {
  for (float magnitude : {0.5f, 2.f, 10.f}) {
    SCOPED_TRACE(magnitude);
    ShakeRig rig;
    rig.shaker->startShake(magnitude, 8.f, 0.f);
    const float posBound = magnitude * 0.15f;  // default influences
    const float rotBound = magnitude * 1.f;
    float maxPos = 0.f, maxRot = 0.f;
    // 640 frames are 10 s of shaking, time enough for the noise to wander through a fair part of
    // its range. The upper bounds hold for each axis, with a little slack for rounding: magnitude
    // 2 allows 0.3 of position and 2 of rotation. The lower bounds further down use the length of
    // the whole vector.
    for (int i = 0; i < 640; ++i) {
      rig.run(1);
      const vec3 p = rig.shaker->positionOffset();
      const vec3 r = rig.shaker->rotationOffset();
      for (int k = 0; k < 3; ++k) {
        ASSERT_LE(std::fabs(p[k]), posBound * 1.0001f);
        ASSERT_LE(std::fabs(r[k]), rotBound * 1.0001f);
      }
      maxPos = std::max(maxPos, glm::length(p));
      maxRot = std::max(maxRot, glm::length(r));
      // The object itself is no further from rest than the offset says.
      ASSERT_LE(rig.distanceFromRest(), glm::length(p) * 1.001f + 1e-5f);
    }
    EXPECT_GT(maxPos, posBound * 0.3f) << "uses a fair part of its range";
    EXPECT_GT(maxRot, rotBound * 0.3f);
  }
}

TEST(CameraShake, InstancesAddUpAndInfluencesScaleEachAxis) {
  ShakeRig rig;
  ShakeInstance& a = rig.shaker->startShake(1.f, 6.f, 0.f);
  ShakeInstance& b = rig.shaker->startShake(2.f, 3.f, 0.f);
  // Influences are set after the start but before the first frame, so all the frames checked below
  // use them.
  b.positionInfluence = vec3(0.f, 1.f, 0.f);  // vertical only
  b.rotationInfluence = vec3(0.f);
  for (int i = 0; i < 100; ++i) {
    rig.run(1);
    const vec3 sum = a.positionOffset() + b.positionOffset();
    ASSERT_EQ(rig.shaker->positionOffset(), sum);
    ASSERT_EQ(b.positionOffset().x, 0.f);
    ASSERT_EQ(b.positionOffset().z, 0.f);
    ASSERT_EQ(b.rotationOffset(), vec3(0.f));
    // The first shake can add 1 × 0.15 on this axis and the second 2 × 1, so the sum stays within
    // 2.15.
    ASSERT_LE(std::fabs(rig.shaker->positionOffset().y), 1.f * 0.15f + 2.f * 1.f + 1e-4f);
  }
}

TEST(CameraShake, ZeroMagnitudeNeverMovesTheCamera) {
  ShakeRig rig;
  ShakeInstance& s = rig.shaker->startShake(0.f, 10.f, 0.f);
  // This one lasts 0.2 s, about 13 of the 64 frames, so the loop covers frames while it runs and
  // after it has gone.
  rig.shaker->shakeOnce(0.f, 10.f, 0.1f, 0.1f);
  for (int i = 0; i < 64; ++i) {
    rig.run(1);
    ASSERT_TRUE(rig.atRest()) << "frame " << i;
  }
  // The game drives the sustained shake up and back down to nothing.
  s.magnitude = 1.5f;
  rig.run(5);
  EXPECT_FALSE(rig.atRest());
  s.magnitude = 0.f;
  // The new magnitude reaches the transform when a frame runs, so the pose is checked after one.
  rig.run(1);
  EXPECT_TRUE(rig.atRest());
}

TEST(CameraShake, SameSeedSameShakeOtherSeedAnother) {
  // Each call builds its own rig, so nothing but the seed differs between recordings. Two
  // overlapping shakes and a magnitude that changes per frame make the comparison cover more than
  // one plain shake, and equal seeds must give identical floats.
  auto record = [](uint64_t seed) {
    ShakeRig rig(seed);
    ShakeInstance& s = rig.shaker->startShake(1.f, 7.f, 0.1f);
    rig.shaker->shakeOnce(2.f, 12.f, 0.05f, 0.4f);
    std::vector<vec3> poses;
    for (int i = 0; i < 120; ++i) {
      s.magnitude = 1.f + 0.01f * static_cast<float>(i);
      rig.run(1);
      poses.push_back(rig.cam.transform().localPosition());
      poses.push_back(rig.cam.transform().localEuler());
    }
    return poses;
  };
  EXPECT_EQ(record(7), record(7));
  EXPECT_NE(record(7), record(8));
}

TEST(CameraShake, RoughnessIsSpeedThroughTheNoise) {
  auto pathLength = [](float roughness) {
    ShakeRig rig(3);
    rig.shaker->startShake(1.f, roughness, 0.f);
    // One frame runs before measuring, so the path starts from a computed offset. With zero
    // roughness each later step must then be exactly zero.
    rig.run(1);
    vec3 last = rig.shaker->positionOffset();
    float length = 0.f;
    for (int i = 0; i < 128; ++i) {
      rig.run(1);
      length += glm::length(rig.shaker->positionOffset() - last);
      last = rig.shaker->positionOffset();
    }
    return length;
  };
  EXPECT_EQ(pathLength(0.f), 0.f) << "no roughness: offset but still";
  // Ten times the roughness has to give just three times the path: the length is summed from
  // straight steps between frames, which cut the corners of fast motion.
  EXPECT_GT(pathLength(20.f), 3.f * pathLength(2.f));
}

TEST(CameraShake, TimeScaleZeroFreezesTheShake) {
  ShakeRig rig;
  ShakeInstance& s = rig.shaker->startShake(2.f, 10.f, 1.f);
  // 16 frames are 0.25 s of the 1 s fade-in, so both the fade and the noise are in motion when
  // time stops and a change in either would show.
  rig.run(16);
  const float fade = s.fade();
  const vec3 pos = rig.cam.transform().localPosition();
  const quat rot = rig.cam.transform().localRotation();
  ASSERT_FALSE(rig.atRest());
  rig.e.clock().setTimeScale(0.f);
  // Frames still run with their usual length; the clock's scale alone stops the shake. The offset
  // must stay applied as it was, neither moving on nor falling back to rest.
  for (int i = 0; i < 32; ++i) {
    rig.run(1);
    ASSERT_EQ(s.fade(), fade);
    ASSERT_EQ(rig.cam.transform().localPosition(), pos);
    ASSERT_EQ(rig.cam.transform().localRotation(), rot);
  }
  rig.e.clock().setTimeScale(1.f);
  rig.run(1);
  EXPECT_GT(s.fade(), fade);
  EXPECT_NE(rig.cam.transform().localPosition(), pos);
}

// Game code that moves the camera from where it is, as a camera rig does.
class Dolly : public Behaviour {
 public:
  std::vector<vec3> seen;
  // Steps from the position it reads, so a shake offset still in the transform at this point would
  // be added into the path for good.
  void onFrame() override {
    seen.push_back(transform().localPosition());
    transform().setLocalPosition(transform().localPosition() + vec3(0.f, 0.f, 1.f));
  }
};

TEST(CameraShake, GameCodeSeesAndMovesTheUnshakenCameraSoNothingDrifts) {
  ShakeRig rig;
  auto& dolly = rig.cam.add<Dolly>();
  rig.shaker->shakeOnce(4.f, 15.f, 0.25f, 0.25f);
  // The shake lasts 0.25 + 0.25 s, which is 32 frames, so the last 8 run without it and would show
  // an offset left behind.
  rig.run(40);
  ASSERT_EQ(dolly.seen.size(), 40u);
  // The position is recorded before the step, so frame i sees i units along Z: the entries run
  // from 0 to 39 and the camera ends at 40.
  for (size_t i = 0; i < dolly.seen.size(); ++i)
    ASSERT_EQ(dolly.seen[i], rig.restPos + vec3(0.f, 0.f, static_cast<float>(i))) << "frame " << i;
  EXPECT_TRUE(rig.shaker->instances().empty());
  EXPECT_EQ(rig.cam.transform().localPosition(), rig.restPos + vec3(0.f, 0.f, 40.f));
  EXPECT_EQ(rig.cam.transform().localRotation(), rig.restRot);
}

TEST(CameraShake, PoseSetBetweenFramesBecomesTheNewRest) {
  ShakeRig rig;
  ShakeInstance& s = rig.shaker->startShake(1.f, 10.f, 0.f);
  rig.run(5);
  // Set from outside the frame (a scene script or a test), over the shaken pose.
  rig.cam.transform().setLocalPosition(vec3(-5.f, 0.f, 0.f));
  rig.run(5);
  // With no magnitude the offset vanishes, and what remains is the pose the shaker takes as rest.
  // The position must be the one set from outside, while the rotation, which nobody else touched,
  // must be the original.
  s.magnitude = 0.f;
  rig.run(1);
  EXPECT_EQ(rig.cam.transform().localPosition(), vec3(-5.f, 0.f, 0.f));
  EXPECT_EQ(rig.cam.transform().localRotation(), rig.restRot);
}

TEST(CameraShake, OffsetFollowsTheCamerasOwnAxes) {
  ShakeRig rig;
  rig.cam.transform().setLocalEuler(vec3(0.f, 90.f, 0.f));  // looking along +X
  ShakeInstance& s = rig.shaker->startShake(1.f, 5.f, 0.f);
  s.positionInfluence = vec3(0.f, 0.f, 1.f);  // only along the camera's forward
  s.rotationInfluence = vec3(0.f);
  for (int i = 0; i < 30; ++i) {
    rig.run(1);
    // Turning the camera did not move it, so restPos is still the base. An offset applied along
    // world axes would show up in Z here instead of X.
    const vec3 d = rig.cam.transform().localPosition() - rig.restPos;
    ASSERT_NEAR(d.y, 0.f, 1e-5f);
    ASSERT_NEAR(d.z, 0.f, 1e-5f);  // world Z is the camera's left/right now
    ASSERT_NEAR(d.x, s.positionOffset().z, 1e-5f);
  }
}

TEST(CameraShake, SustainedShakeFadesOutStaysAndComesBack) {
  ShakeRig rig;
  ShakeInstance& s = rig.shaker->startShake(1.f, 10.f, 0.f);
  rig.run(4);
  s.startFadeOut(0.25f);
  // The fade-out of 0.25 s is 16 frames, run as 15 + 1 to catch the frame on which it ends. Unlike
  // a one-shot, a shake begun with startShake then turns inactive and stays in the list until it
  // is removed.
  rig.run(15);
  EXPECT_EQ(s.state(), ShakeState::FadingOut);
  rig.run(1);
  EXPECT_EQ(s.state(), ShakeState::Inactive);
  EXPECT_EQ(rig.shaker->instances().size(), 1u) << "the game still holds it";
  EXPECT_TRUE(rig.atRest());
  // A fade-in of 0 is at full strength at once, so a single frame is enough to move the camera.
  s.startFadeIn(0.f);
  rig.run(1);
  EXPECT_FALSE(rig.atRest());
  rig.shaker->remove(s);
  rig.run(1);
  EXPECT_TRUE(rig.shaker->instances().empty());
  EXPECT_TRUE(rig.atRest());
}

// A handle kept across frames must not follow its slot to the next shake that takes it:
// every way a shake ends, then a new shake in the freed slot.
TEST(CameraShakeHandle, AnEndedShakesHandleReadsEmptyEvenOnceItsSlotIsReused) {
  struct Case {
    const char* how;
    bool oneShot;
    // Lambdas without captures convert to this plain function pointer. They share one signature,
    // so each way of ending a shake ignores the arguments it has no use for.
    void (*end)(ShakeRig&, ShakeInstance&, const ShakeHandle&);
  };
  // The one-shot below lasts 0 + 0.25 s, or 16 frames, so running 17 takes it past its end.
  const Case cases[] = {
      {"removed", false, [](ShakeRig& r, ShakeInstance& s, const ShakeHandle&) { r.shaker->remove(s); }},
      {"removed by its handle", false, [](ShakeRig& r, ShakeInstance&, const ShakeHandle& h) { r.shaker->remove(h); }},
      {"a one-shot that finished", true, [](ShakeRig& r, ShakeInstance&, const ShakeHandle&) { r.run(17); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ShakeRig rig;
    rig.shaker->startShake(0.5f, 3.f, 0.f);  // a neighbour that stays
    ShakeInstance& first =
        c.oneShot ? rig.shaker->shakeOnce(1.f, 5.f, 0.f, 0.25f) : rig.shaker->startShake(1.f, 5.f, 0.f);
    const ShakeHandle old = rig.shaker->handle(first);
    ASSERT_EQ(old.get(), &first);
    ASSERT_TRUE(rig.shaker->isValid(old));
    // From here on the ended shake is reached through its handle alone; the reference to it is not
    // used again.
    c.end(rig, first, old);
    EXPECT_EQ(old.get(), nullptr);

    ShakeInstance& next = rig.shaker->startShake(2.f, 7.f, 0.f);
    const ShakeHandle fresh = rig.shaker->handle(next);
    EXPECT_EQ(fresh.index(), old.index()) << "the freed slot is taken again";
    // The index is the same for both shakes, so the generation is what tells the old handle from
    // the new one.
    EXPECT_NE(fresh.generation(), old.generation());
    EXPECT_EQ(old.get(), nullptr) << "the old handle does not reach the newcomer";
    EXPECT_FALSE(rig.shaker->isValid(old));
    EXPECT_FALSE(old);
    rig.shaker->remove(old);
    EXPECT_EQ(fresh.get(), &next) << "removing by a stale handle leaves the newcomer alone";
    // The two are the neighbour and the newcomer.
    EXPECT_EQ(rig.shaker->instances().size(), 2u);
  }
}

TEST(CameraShakeHandle, NamesOnlyItsOwnShakerAndGoesWithIt) {
  ShakeRig rig;
  // A handle that was never given a shake reads as empty and is valid for no shaker.
  const ShakeHandle none;
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_FALSE(rig.shaker->isValid(none));

  ShakeInstance& s = rig.shaker->startShake(1.f, 5.f, 0.f);
  const ShakeHandle h = rig.shaker->handle(s);
  SceneObject& other = rig.e.create("Other");
  CameraShaker& second = CameraShaker::of(other);
  second.startShake(1.f, 5.f, 0.f);  // its slot 0 too
  // Both shakes are the first in their shaker, so the slot number could not tell them apart; the
  // handle also has to know which shaker it came from.
  EXPECT_EQ(second.find(h), nullptr) << "another shaker's slot of the same number";
  EXPECT_FALSE(second.handle(s)) << "not that shaker's shake";
  EXPECT_EQ(rig.shaker->find(h), &s);

  rig.e.destroy(rig.cam);
  // The handle is checked after a frame has followed the destroy call. Nothing else of the rig's
  // camera or shaker may be touched now, but the handle must still answer, with null.
  rig.e.runFrame(kFrame);
  EXPECT_EQ(h.get(), nullptr) << "the shaker is gone with its object";
}

TEST(CameraShake, DisablingTheShakerPutsTheCameraBack) {
  ShakeRig rig;
  rig.shaker->startShake(2.f, 10.f, 0.f);
  rig.run(3);
  ASSERT_FALSE(rig.atRest());
  rig.shaker->setEnabled(false);
  // The pose is back as soon as the shaker is disabled, before another frame runs; the frames
  // after that must not apply the shake again.
  EXPECT_TRUE(rig.atRest());
  rig.run(3);
  EXPECT_TRUE(rig.atRest());
}

TEST(CameraShake, FindsTheMainCamerasShakerFirst) {
  Engine e;
  // Asked of an engine, the lookup returns a pointer, null while there is no shaker. Asked of an
  // object, it returns a reference and adds a shaker if the object has none.
  EXPECT_EQ(CameraShaker::of(e), nullptr);
  SceneObject& main = e.create("Main");
  main.setTag("MainCamera");
  main.add<Camera>();
  CameraShaker& mainShaker = CameraShaker::of(main);
  SceneObject& other = e.create("Other");
  CameraShaker& otherShaker = CameraShaker::of(other);
  EXPECT_EQ(&CameraShaker::of(other), &otherShaker) << "one per object";
  EXPECT_EQ(CameraShaker::of(e), &mainShaker);
  // An inactive main camera is passed over, so the lookup falls back to the other object's shaker.
  main.setActive(false);
  EXPECT_EQ(CameraShaker::of(e), &otherShaker);
}

}  // namespace
