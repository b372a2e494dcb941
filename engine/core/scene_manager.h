#pragma once
// The build list (number -> name -> builder) and scene loading. A load takes effect at
// the start of a frame; an asynchronous load reports progress and, while activation is
// held, stops at 0.9 until it is allowed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Scene;

using SceneBuilder = std::function<void(Scene&)>;

class SceneLoad {
 public:
  float progress() const { return progress_; }
  bool done() const { return done_; }
  bool allowActivation = true;
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  int index_ = -1;
  std::string name_;
  float progress_ = 0.f;
  bool done_ = false;
  double startedAt_ = 0.0;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}
  ~SceneManager();

  void add(std::string name, SceneBuilder builder);  // next build number
  int count() const { return static_cast<int>(build_.size()); }
  int indexOf(std::string_view name) const;  // -1 when not in the build
  const std::string& nameOf(int index) const;

  // Loads at the start of the next frame. Unknown names or numbers log an error.
  bool load(std::string_view name);
  bool load(int index);
  std::shared_ptr<SceneLoad> loadAsync(std::string_view name);
  std::shared_ptr<SceneLoad> loadAsync(int index);
  // Seconds of real time an asynchronous load takes to reach 0.9.
  void setLoadSeconds(double s) { loadSeconds_ = s; }

  Scene* loaded() const { return loaded_.get(); }

  // Engine internals: called at the start of every frame.
  void update();
  void unloadAll();

 private:
  void activate(int index);

  Engine& engine_;
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  std::vector<Entry> build_;
  std::unique_ptr<Scene> loaded_;
  int pending_ = -1;
  std::vector<std::shared_ptr<SceneLoad>> async_;
  double loadSeconds_ = 0.25;
};

}  // namespace engine
