// A process-wide memory of recent results by key, for image work that frames repeat many
// times a second. It changes no result, only how often the work is done, and is safe to
// use from any thread; a result is worked out outside the lock.
#pragma once

#include <QCache>
#include <QMutex>
#include <QMutexLocker>

namespace kd {

template <class Key, class Value>
class Memo {
 public:
  using Cost = qsizetype (*)(const Value&);

  // `budget`: how many values are remembered, or with `cost`, what they may cost together;
  // a value that costs more than the budget is not remembered.
  explicit Memo(qsizetype budget, Cost cost = nullptr) : cache_(budget), cost_(cost) {}

  // The value remembered for `key` when `keep` accepts it, else make(), remembered.
  template <class Make, class Keep>
  Value operator()(const Key& key, Make make, Keep keep) {
    {
      const QMutexLocker lock(&mutex_);
      if (const Value* hit = cache_.object(key); hit != nullptr && keep(*hit)) return *hit;
    }
    Value made = make();
    const QMutexLocker lock(&mutex_);
    cache_.insert(key, new Value(made), cost_ ? cost_(made) : 1);
    return made;
  }
  template <class Make>
  Value operator()(const Key& key, Make make) {
    return (*this)(key, make, [](const Value&) { return true; });
  }

  void clear() {
    const QMutexLocker lock(&mutex_);
    cache_.clear();
  }

 private:
  QMutex mutex_;
  QCache<Key, Value> cache_;
  Cost cost_;
};

}  // namespace kd
