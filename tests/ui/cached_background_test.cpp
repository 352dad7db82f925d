// A control marked "cachedbackground": after its first paint it draws its style-sheet background
// from a picture, looks exactly as Qt draws it, and what lies beneath is no longer painted; a
// background that is not opaque stays with Qt.
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "platform/ui/cached_background.h"

namespace varkon::ui {
namespace {

// A window that remembers what it was asked to paint.
class RecordingWindow : public QWidget {
 public:
  QRegion painted;

 protected:
  void paintEvent(QPaintEvent* event) override {
    painted += event->region();
    QPainter(this).fillRect(event->rect(), QColor(0x20, 0x30, 0x40));
  }
};

QWidget* AddArea(QWidget* window, const QString& gradient) {
  auto* area = new QWidget(window);
  area->setObjectName(QStringLiteral("area"));
  area->setGeometry(20, 10, 260, 170);
  area->setStyleSheet(QStringLiteral("QWidget#area { background-color: %1; }").arg(gradient));
  area->setProperty(kCachedBackgroundProperty, true);
  return area;
}

const QString kOpaque = QStringLiteral(
    "qradialgradient(cx:0.5, cy:0.45, radius:0.75, fx:0.5, fy:0.4, stop:0 #1E262E, stop:1 "
    "#101317)");

TEST(CachedBackground, LooksAsQtDrawsItAndSparesWhatIsBeneath) {
  RecordingWindow window;
  window.resize(300, 200);
  QWidget* area = AddArea(&window, kOpaque);
  CacheMarkedBackgrounds(&window);
  window.show();          // Qt leaves out only visible opaque children
  RecordingWindow plain;  // the same, drawn by Qt alone
  plain.resize(300, 200);
  AddArea(&plain, kOpaque)->setProperty(kCachedBackgroundProperty, false);
  const QImage drawnByQt = plain.grab().toImage();

  // The first paint is Qt's and makes the picture; from then on the picture draws.
  EXPECT_EQ(window.grab().toImage(), drawnByQt);
  ASSERT_TRUE(DrawsCachedBackground(area));
  window.painted = QRegion();
  EXPECT_EQ(window.grab().toImage(), drawnByQt);
  EXPECT_FALSE(window.painted.intersects(area->geometry().adjusted(1, 1, -1, -1)))
      << "the window was painted again under an opaque cached background";

  // A new size drops the picture; the next paints make and use one of the new size.
  area->setGeometry(40, 30, 200, 120);
  plain.findChild<QWidget*>(QStringLiteral("area"))->setGeometry(40, 30, 200, 120);
  const QImage resized = plain.grab().toImage();
  EXPECT_EQ(window.grab().toImage(), resized);
  EXPECT_TRUE(DrawsCachedBackground(area));
  EXPECT_EQ(window.grab().toImage(), resized);

  // A new look likewise.
  area->setStyleSheet(QStringLiteral("QWidget#area { background-color: #336699; }"));
  EXPECT_FALSE(DrawsCachedBackground(area));
  const QImage blue = window.grab().toImage();
  EXPECT_EQ(blue.pixelColor(100, 80), QColor(0x33, 0x66, 0x99));
  EXPECT_EQ(window.grab().toImage(), blue);
}

TEST(CachedBackground, ABackgroundThatLetsThroughStaysWithQt) {
  RecordingWindow window;
  window.resize(300, 200);
  QWidget* area = AddArea(
      &window, QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(255, 0, 0, "
                              "128), stop:1 rgba(0, 0, 255, 255))"));
  CacheMarkedBackgrounds(&window);
  window.show();
  const QImage first = window.grab().toImage();
  EXPECT_FALSE(DrawsCachedBackground(area));
  window.painted = QRegion();
  EXPECT_EQ(window.grab().toImage(), first);
  EXPECT_TRUE(window.painted.intersects(area->geometry()));
}

}  // namespace
}  // namespace varkon::ui
