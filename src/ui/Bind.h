// Binds an event to a form's handler method: `btnSave.OnClick = ui::Bind(this, &T::btnSaveClick);`.
#pragma once
#include <concepts>
#include <utility>

namespace ui {

// A callable that runs `(object->*handler)(args...)` with the event's own arguments, so it fits any
// event whose parameters are the handler's (OnClick, OnTimer, OnKeyPress, OnButtonClick, menu items).
// The object must outlive the event that holds the binding, as a form outlives its controls.
template <class Object, class Owner, class... Args>
    requires std::derived_from<Object, Owner>
auto Bind(Object* object, void (Owner::*handler)(Args...)) {
    return [object, handler](Args... args) { (object->*handler)(std::forward<Args>(args)...); };
}

}  // namespace ui
