// Callbacks registered from any thread and called on the thread that registered them,
// through a context object that lives there (its event loop must run).
#pragma once

#include "platform/Subscription.h"

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kd::platform {

// A callback and the context that calls it on its thread. Deleting the context drops the
// calls still queued for it.
template <class... Args>
struct Listener {
  QObject* context;
  std::function<void(Args...)> callback;
};

template <class... Args>
using Listeners = std::vector<std::shared_ptr<Listener<Args...>>>;

template <class... Args>
void post(const std::shared_ptr<Listener<Args...>>& listener, Args... args) {
  QMetaObject::invokeMethod(
      listener->context, [listener, args...] { listener->callback(args...); }, Qt::QueuedConnection);
}

// Deletes a listener's context now on its own thread, else from its thread's loop.
void deleteContext(QObject* context);

// Adds `callback` to `list`, guarded by `mutex`, until the subscription ends; both must
// outlive it.
template <class... Args>
Subscription subscribe(std::mutex& mutex, Listeners<Args...>& list, std::function<void(Args...)> callback) {
  auto listener = std::make_shared<Listener<Args...>>(Listener<Args...>{new QObject, std::move(callback)});
  {
    std::lock_guard lock(mutex);
    list.push_back(listener);
  }
  return Subscription([&mutex, &list, listener] {
    {
      std::lock_guard lock(mutex);
      std::erase(list, listener);
    }
    deleteContext(listener->context);
  });
}

}  // namespace kd::platform
