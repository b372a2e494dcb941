/*
 * Builds the optional moving parts of a car model out of boxes, one block per feature that the car
 * data names. Each block makes a subtree under the model, adds the component that drives it and
 * fills in its references to the parts. Blocks that start inactive are activated at their end with
 * the driver left disabled, so the parts show while it does not run. The pop-ups come before the
 * hazards because the hazard control takes a reference to them. The anchor points are placed from
 * the car's size alone and need none of these parts.
 */
#include "game/scenes/Gadgets.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/cabin/BMWRoof.h"
#include "game/cabin/DMCSideDoor.h"
#include "game/cabin/Farlar.h"
#include "game/cabin/FlashMain.h"
#include "game/cabin/Flashers.h"
#include "game/cabin/SideDoors.h"
#include "game/cabin/SunRoof.h"
#include "game/scenes/CarSounds.h"

namespace game {

using engine::Material;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::vec3;
using engine::vec4;
namespace meshes = engine::meshes;

namespace {

// The mesh sits on a child, so the returned object is a bare pivot that can be moved or turned.
// Code that needs the renderer has to look on that child, not on the returned object.
SceneObject& part(SceneObject& parent, const std::string& name, vec3 at, vec3 size, std::shared_ptr<Material> mat) {
  SceneObject& o = parent.createChild(name);
  o.transform().setLocalPosition(at);
  SceneObject& mesh = o.createChild(name + "Mesh");
  mesh.add<MeshRenderer>(meshes::share(meshes::box(size)), std::move(mat));
  return o;
}

}  // namespace

void addGadgets(SceneObject& model, const CarData& c) {
  const vec3 s = c.size;
  Farlar* heads = nullptr;
  if (c.has("popups")) {
    // Pop-up headlights: two lenses that turn up out of the bonnet and two beams.
    SceneObject& unit = model.createChild("PopUps");
    unit.setActive(false);  // switched on only once its parts are set
    auto& f = unit.add<Farlar>();
    f.Mercek = Material::make("Mercek", vec4(0.5f, 0.5f, 0.5f, 1.f));
    for (float x : {-1.f, 1.f}) {
      SceneObject& lens = part(unit, x < 0 ? "LensL" : "LensR", vec3(x * s.x * 0.32f, s.y * 0.72f, s.z * 0.42f),
                               vec3(0.4f, 0.08f, 0.25f), f.Mercek);
      f.Mercekler.emplace_back(lens);
      SceneObject& beam = unit.createChild(x < 0 ? "BeamL" : "BeamR");
      beam.transform().setLocalPosition(vec3(x * s.x * 0.32f, s.y * 0.72f, s.z * 0.5f));
      // The box is 6 long and shifted by 3, half its length, so it reaches forward from the beam's
      // origin instead of straddling it.
      beam.add<MeshRenderer>(meshes::share(meshes::box(vec3(0.35f, 0.02f, 6.f), vec4(1.f), vec3(0.f, 0.f, 3.f))),
                             Material::make("Beam", vec4(1.f, 1.f, 0.85f, 0.35f)));
      beam.setActive(false);
      f.Beams.emplace_back(beam);
    }
    f.acilmaacisi = 12.f;
    f.indirmeacisi = 35.f;
    f.setEnabled(false);
    unit.setActive(true);
    heads = &f;
  }
  if (c.has("hazards")) {
    // Hazard lamps: the four corner lamps light in turn.
    auto open = Material::make("HazardOn", vec4(1.f, 0.7f, 0.1f, 1.f));
    auto closed = Material::make("HazardOff", vec4(0.4f, 0.28f, 0.06f, 1.f));
    SceneObject& lamps = model.createChild("Hazards");
    auto& flashers = lamps.add<Flashers>();
    flashers.OpenMat = open;
    flashers.CloseMat = closed;
    flashers.SlideTimer = 0.1f;
    // The order runs round the car: left and right at the front, then right and left at the rear.
    // The 0.51 puts each lamp just outside the body: on a car 4 long the lamps sit at 2.04 and
    // -2.04, while the body ends at 2 and -2.
    for (vec3 at : {vec3(-s.x * 0.45f, s.y * 0.5f, s.z * 0.51f), vec3(s.x * 0.45f, s.y * 0.5f, s.z * 0.51f),
                    vec3(s.x * 0.45f, s.y * 0.5f, -s.z * 0.51f), vec3(-s.x * 0.45f, s.y * 0.5f, -s.z * 0.51f)}) {
      SceneObject& lamp = lamps.createChild("Lamp");
      lamp.transform().setLocalPosition(at);
      flashers.FlashObjects.emplace_back(
          lamp.add<MeshRenderer>(meshes::share(meshes::box(vec3(0.22f, 0.12f, 0.06f))), closed));
    }
    auto& main = lamps.add<FlashMain>();
    main.myflashers.emplace_back(flashers);
    auto& relay = lamps.add<engine::AudioSource>(play::tickClip());
    relay.playOnAwake = false;
    relay.setVolume(0.5f);
    main.Relay.reset(&relay);
    if (heads) main.myheads.reset(heads);
  }
  if (c.has("sunroof")) {
    // A sliding sunroof: the glass tilts on its hinges, then slides back.
    SceneObject& roof = model.createChild("SunRoofUnit");
    roof.setActive(false);
    roof.transform().setLocalPosition(vec3(0.f, s.y * 1.1f, 0.f));
    auto& sr = roof.add<SunRoof>();
    SceneObject& slider = roof.createChild("Kizak");
    SceneObject& front = slider.createChild("OnMentese");
    front.transform().setLocalPosition(vec3(0.f, 0.f, 0.35f));
    SceneObject& back = slider.createChild("ArkaMentese");
    back.transform().setLocalPosition(vec3(0.f, 0.f, -0.35f));
    // The glass hangs from the front hinge alone: 0.35 forward for the hinge and 0.35 back for the
    // glass centre it over the slider. Being 0.7 long, it ends at -0.35, right at the back hinge,
    // which carries no mesh.
    part(front, "Glass", vec3(0.f, 0.02f, -0.35f), vec3(s.x * 0.5f, 0.03f, 0.7f),
         Material::make("SunRoofGlass", vec4(0.1f, 0.12f, 0.15f, 1.f)));
    sr.Kizak.reset(&slider);
    sr.OnMentese.reset(&front);
    sr.ArkaMentese.reset(&back);
    sr.KizakMesafesi = -0.6f;
    auto& servo = roof.add<engine::AudioSource>();
    servo.playOnAwake = false;
    servo.clip = engine::tones::hum("servo", 140.f, 1.0, 0.15f);
    sr.servo.reset(&servo);
    sr.setEnabled(false);
    roof.setActive(true);
  }
  if (c.has("sidedoors")) {
    // Doors hinged at the roof that swing up. Each hinge lies along the car (its x axis
    // is the car's length), and the door panel beside it follows its angle.
    SceneObject& unit = model.createChild("SideDoors");
    unit.setActive(false);
    auto& doors = unit.add<SideDoors>();
    auto doorMat = Material::make("Door", vec4(c.color, 1.f));
    auto glass = Material::make("DoorGlass", vec4(0.1f, 0.12f, 0.15f, 1.f));
    for (float x : {-1.f, 1.f}) {
      const char* side = x < 0 ? "L" : "R";
      SceneObject& mount = unit.createChild(std::string("DoorMount") + side);
      mount.transform().setLocalPosition(vec3(x * s.x * 0.18f, s.y * 0.98f, s.z * 0.05f));
      mount.transform().setLocalEuler(vec3(0.f, x < 0 ? 90.f : -90.f, 0.f));
      SceneObject& hinge = mount.createChild(std::string("DoorHinge") + side);
      doors.Hinges.emplace_back(hinge);
      doors.Directions.push_back(x < 0 ? 1.f : -1.f);  // both swing up and out
      // The door panel hangs from the hinge line down the car's side.
      SceneObject& door = unit.createChild(std::string("Door") + side);
      // The door copies the mount's position but not its yaw, so the offsets below run along the
      // car's own axes. On the right the panel lands at 0.18 + 0.33 = 0.51 of the width, just
      // outside the body, and at 0.98 - 0.35 = 0.63 of the height, covering 0.33 to 0.93.
      door.transform().setLocalPosition(mount.transform().localPosition());
      door.add<DMCSideDoor>().MenteseBaba.reset(&hinge);
      SceneObject& panel = door.createChild("Panel");
      panel.transform().setLocalPosition(vec3(x * s.x * 0.33f, -s.y * 0.35f, 0.f));
      panel.add<MeshRenderer>(meshes::share(meshes::box(vec3(0.05f, s.y * 0.6f, s.z * 0.3f))), doorMat);
      SceneObject& window = door.createChild("Window");
      // The window lies flat at 0.93 of the height, level with the panel's top edge. Its centre is
      // at 0.38 of the width and it is 0.25 wide, so it covers 0.255 to 0.505 and reaches the
      // panel.
      window.transform().setLocalPosition(vec3(x * s.x * 0.2f, -s.y * 0.05f, 0.f));
      window.add<MeshRenderer>(meshes::share(meshes::box(vec3(s.x * 0.25f, 0.03f, s.z * 0.25f))), glass);
    }
    doors.setEnabled(false);
    unit.setActive(true);
  }
  if (c.has("hardtop")) {
    // A folding hard-top: front and rear roof panels fold into the boot on two hinges.
    SceneObject& top = model.createChild("HardTop");
    top.setActive(false);
    auto& r = top.add<BMWRoof>();
    auto roofMat = Material::make("HardTop", vec4(c.color, 1.f));
    SceneObject& main = top.createChild("AnaMentese");
    main.transform().setLocalPosition(vec3(0.f, s.y * 0.75f, -s.z * 0.2f));
    // The nesting decides what turns with what: the rear panel hangs from the main hinge, the
    // front one from this second hinge below it. Turning the main hinge carries both panels,
    // turning the second only the front.
    SceneObject& fold = main.createChild("ToplamaMentese");
    SceneObject& frontPart =
        part(fold, "OnParca", vec3(0.f, s.y * 0.35f, s.z * 0.25f), vec3(s.x * 0.85f, 0.05f, 0.9f), roofMat);
    SceneObject& rearPart =
        part(main, "ArkaParca", vec3(0.f, s.y * 0.3f, -0.1f), vec3(s.x * 0.85f, 0.05f, 0.7f), roofMat);
    // Makes an empty marker whose transform records a pose. Each marker gets the same parent as
    // its panel, so the local poses of the two can be compared or blended directly.
    auto pose = [&](SceneObject& parent, const std::string& name, vec3 at, vec3 euler) -> SceneObject& {
      SceneObject& p = parent.createChild(name);
      p.transform().setLocalPosition(at);
      p.transform().setLocalEuler(euler);
      return p;
    };
    r.OnParca.reset(&frontPart);
    r.OnParcaKapaliPos.reset(&pose(fold, "OnParcaKapali", frontPart.transform().localPosition(), vec3(0.f)));
    r.OnParcaAcikPos.reset(&pose(fold, "OnParcaAcik", vec3(0.f, 0.1f, -0.4f), vec3(-170.f, 0.f, 0.f)));
    r.ArkaParca.reset(&rearPart);
    r.ArkaParcaKapali.reset(&pose(main, "ArkaParcaKapali", rearPart.transform().localPosition(), vec3(0.f)));
    r.ArkaParcaAcik.reset(&pose(main, "ArkaParcaAcik", vec3(0.f, 0.f, -0.6f), vec3(-90.f, 0.f, 0.f)));
    // The lid hangs from the unit and not from the main hinge, so turning that hinge does not
    // carry it along.
    r.Bagaj.reset(&part(top, "Bagaj", vec3(0.f, s.y * 0.72f, -s.z * 0.38f), vec3(s.x * 0.9f, 0.05f, 0.8f), roofMat));
    r.AnaMentese.reset(&main);
    r.ToplamaMentese.reset(&fold);
    r.setEnabled(false);
    top.setActive(true);
  }
}

void addGadgetAnchors(SceneObject& model, const CarData& c) {
  if (c.has("hazards"))
    model.createChild("HazarIconPoint").transform().setLocalPosition(vec3(0.f, c.size.y * 0.6f, -c.size.z * 0.5f));
  if (c.has("popups"))
    model.createChild("LightsIcon").transform().setLocalPosition(vec3(0.f, c.size.y * 0.6f, c.size.z * 0.5f));
  // One point serves all three features, so a car with several of them still gets a single marker
  // point.
  if (c.has("sunroof") || c.has("hardtop") || c.has("sidedoors"))  // the roof button opens those doors
    model.createChild("SunRoofPoint").transform().setLocalPosition(vec3(0.f, c.size.y * 1.1f, 0.f));
}

}  // namespace game
