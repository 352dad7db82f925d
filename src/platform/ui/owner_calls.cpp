#include "platform/ui/owner_calls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <deque>
#include <mutex>
#include <utility>

namespace varkon::ui {

namespace {

QEvent::Type CallsEventType() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace

// The calls wait in this queue, guarded by the mutex that the posting thread and the owner's
// thread both take: the call objects never travel inside Qt's own event queue, whose locking the
// thread checker cannot see. Qt carries only a wake-up.
struct OwnerCalls::Shared {
  std::mutex mutex;
  QObject* pump = nullptr;  // null once closed or gone
  std::deque<std::function<void()>> queue;
  bool wakeScheduled = false;
};

// A child of the owner, so it lives on the owner's thread and goes with it.
class OwnerCalls::Pump : public QObject {
 public:
  Pump(QObject* owner, std::shared_ptr<Shared> shared)
      : QObject(owner), shared_(std::move(shared)) {
    setObjectName(QStringLiteral("varkonOwnerCalls"));
  }
  ~Pump() override {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->pump == this) shared_->pump = nullptr;
  }

 protected:
  bool event(QEvent* event) override {
    if (event->type() != CallsEventType()) return QObject::event(event);
    // A call may close the calls or delete the owner (and this object): only locals from here on.
    const std::shared_ptr<Shared> shared = shared_;
    const QObject* self = this;
    // The calls queued now; those they post wait for the next wake-up, after other events.
    size_t count = 0;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      count = shared->queue.size();
    }
    for (; count > 0; --count) {
      std::function<void()> call;
      {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->pump != self) return true;
        if (shared->queue.empty()) {
          shared->wakeScheduled = false;
          return true;
        }
        call = std::move(shared->queue.front());
        shared->queue.pop_front();
      }
      call();
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->pump != self) return true;
    if (shared->queue.empty()) {
      shared->wakeScheduled = false;
    } else {
      QCoreApplication::postEvent(shared->pump, new QEvent(CallsEventType()));
    }
    return true;
  }

 private:
  std::shared_ptr<Shared> shared_;
};

OwnerCalls::OwnerCalls(QObject* owner) : shared_(std::make_shared<Shared>()) {
  if (owner != nullptr) shared_->pump = new Pump(owner, shared_);
}

OwnerCalls::~OwnerCalls() {
  Close();
}

void OwnerCalls::Close() {
  std::deque<std::function<void()>> dropped;
  QObject* pump = nullptr;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    dropped.swap(shared_->queue);
    pump = std::exchange(shared_->pump, nullptr);
  }
  // Deleted on its own thread; a wake-up still queued for it goes with it.
  if (pump != nullptr) pump->deleteLater();
}

std::function<void(std::function<void()>)> OwnerCalls::Poster() const {
  std::shared_ptr<Shared> shared = shared_;
  return [shared](std::function<void()> call) {
    std::lock_guard<std::mutex> lock(shared->mutex);
    if (shared->pump == nullptr) return;
    shared->queue.push_back(std::move(call));
    if (shared->wakeScheduled) return;
    shared->wakeScheduled = true;
    // Held while posting, so the pump cannot be deleted in between.
    QCoreApplication::postEvent(shared->pump, new QEvent(CallsEventType()));
  };
}

}  // namespace varkon::ui
