#include "platform/ui/cached_background.h"

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace varkon::ui {

namespace {

constexpr const char* kCacheObjectName = "varkonCachedBackground";

bool FullyOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) != 255) return false;
    }
  }
  return true;
}

// Lives as a child of its control and watches its events.
class CachedBackground : public QObject {
 public:
  explicit CachedBackground(QWidget* control) : QObject(control), control_(control) {
    setObjectName(QLatin1String(kCacheObjectName));
    control->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != control_) return false;
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::StyleChange:
      case QEvent::PaletteChange:
      case QEvent::EnabledChange:
      case QEvent::DynamicPropertyChange:
        Drop();
        break;
      case QEvent::Paint:
        Paint(static_cast<QPaintEvent*>(event)->region());
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // A new look or size: Qt draws the background again until the next paint has made the picture.
  void Drop() {
    cache_ = QImage();
    translucent_ = false;
    control_->setAttribute(Qt::WA_OpaquePaintEvent, false);
  }

  bool Current() const {
    return !cache_.isNull() && cache_.devicePixelRatio() == control_->devicePixelRatioF() &&
           cache_.size() == control_->size() * control_->devicePixelRatioF();
  }

  // Draws the background as Qt would (the style's widget primitive, style sheet included).
  void Build() {
    const qreal ratio = control_->devicePixelRatioF();
    QImage image(control_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      QStyleOption option;
      option.initFrom(control_);
      control_->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, control_);
    }
    // Only an opaque background may stand in for everything beneath the control.
    if (image.isNull() || !FullyOpaque(image)) {
      cache_ = QImage();
      translucent_ = true;  // left to Qt until the look or size changes
      return;
    }
    cache_ = image.convertToFormat(QImage::Format_RGB32);
  }

  void Paint(const QRegion& region) {
    const bool ownPaint = control_->testAttribute(Qt::WA_OpaquePaintEvent);
    if (translucent_) return;
    if (!Current()) Build();
    if (cache_.isNull()) {
      control_->setAttribute(Qt::WA_OpaquePaintEvent, false);
      return;
    }
    if (!ownPaint) {
      // Qt has drawn this paint's background already; from the next one on the picture does.
      control_->setAttribute(Qt::WA_OpaquePaintEvent, true);
      return;
    }
    QPainter painter(control_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : region) {
      const qreal ratio = cache_.devicePixelRatio();
      painter.drawImage(
          rect, cache_,
          QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio));
    }
  }

  QWidget* control_;
  QImage cache_;
  bool translucent_ = false;
};

}  // namespace

void CacheStyledBackground(QWidget* control) {
  if (control == nullptr ||
      control->findChild<QObject*>(QLatin1String(kCacheObjectName), Qt::FindDirectChildrenOnly)) {
    return;
  }
  new CachedBackground(control);
}

void CacheMarkedBackgrounds(QWidget* root) {
  if (root == nullptr) return;
  QList<QWidget*> controls = root->findChildren<QWidget*>();
  controls.prepend(root);
  for (QWidget* control : controls) {
    if (control->property(kCachedBackgroundProperty).toBool()) CacheStyledBackground(control);
  }
}

bool DrawsCachedBackground(const QWidget* control) {
  return control != nullptr &&
         control->findChild<QObject*>(QLatin1String(kCacheObjectName),
                                      Qt::FindDirectChildrenOnly) != nullptr &&
         control->testAttribute(Qt::WA_OpaquePaintEvent);
}

}  // namespace varkon::ui
