#pragma once
// Keeps the last value a step routine produced, so the caller can await the routine and
// then read how it went. Copies share one result, so the routine gets a copy.
#include <memory>
#include <optional>
#include <utility>

namespace game {

template <class T>
class RoutineResult {
 public:
  void set(T value) { *value_ = std::move(value); }
  const std::optional<T>& result() const { return *value_; }

 private:
  std::shared_ptr<std::optional<T>> value_ = std::make_shared<std::optional<T>>();
};

}  // namespace game
