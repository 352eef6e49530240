// A two-way binding to a value that someone else owns: the editor's controls read the
// value through `get` whenever they show it and write a whole new value through `set`.
// Controls keep no copy of a bound value.
#pragma once

#include <functional>

namespace kd {

template <class T>
struct Binding {
  std::function<T()> get;
  std::function<void(const T&)> set;
};

}  // namespace kd
