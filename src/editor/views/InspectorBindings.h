// Two-way bindings from the inspector's controls to one field of the style being
// edited. Get reads the store's style every time; set reads it again, changes the one
// field and stores the whole style, so two quick edits through different controls never
// lose one another. Bindings never compare: the store drops an unchanged style.
#pragma once

#include "artwork/controls/Binding.h"
#include "editor/InspectorModel.h"

#include <functional>
#include <optional>

namespace kd {

// A stored field (`T` may itself be optional; none passes through both ways).
template <class T>
Binding<T> binding(InspectorModel& model, T Style::*field) {
  return {[&model, field] { return model.style().*field; },
          [&model, field](const T& value) {
            Style style = model.style();
            style.*field = value;
            model.setStyle(style);
          }};
}

// An optional field shown with `fallback` while unset; a set always stores the value,
// so touching the control once makes the field explicit.
template <class T>
Binding<T> optionalBinding(InspectorModel& model, std::optional<T> Style::*field, T fallback) {
  return {[&model, field, fallback] { return (model.style().*field).value_or(fallback); },
          [&model, field](const T& value) {
            Style style = model.style();
            style.*field = value;
            model.setStyle(style);
          }};
}

// A derived value with its own reader and writer on the style (usagePaint,
// currentTreatment, ...).
template <class T>
Binding<T> derivedBinding(InspectorModel& model, std::function<T(const Style&)> get,
                          std::function<void(Style&, const T&)> set) {
  return {[&model, get] { return get(model.style()); },
          [&model, set](const T& value) {
            Style style = model.style();
            set(style, value);
            model.setStyle(style);
          }};
}

}  // namespace kd
