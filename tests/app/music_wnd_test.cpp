// The music-style window run as the lighting page runs it: the sliders follow the chosen style,
// a name left empty falls back, and only a confirmed window hands its changes back. And the
// lighting page's music block with its style button and companion sliders, as a user sees it.
#include "app/music_wnd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "app/controls/device_option.h"
#include "app/device_screen.h"
#include "app/language.h"
#include "keyboard_program.h"
#include "platform/ui/control_find.h"
#include "platform/ui/control_values.h"
#include "platform/ui/language_text.h"

namespace varkon {
namespace {

using namespace std::chrono_literals;

QString RenderPath(const char* file) {
  const QString folder = QString(VARKON_BINARY_DIR) + "/app-render";
  QDir().mkpath(folder);
  return folder + "/" + file;
}

void Click(CMusicWnd& window, const char* name) {
  auto* button = qobject_cast<QAbstractButton*>(window.Control(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

// Moves the slider's handle as a user would (a slider action, not a value set by code).
void Slide(CMusicWnd& window, const char* name, int value) {
  auto* slider = qobject_cast<QAbstractSlider*>(window.Control(name));
  ASSERT_NE(slider, nullptr) << name;
  slider->setSliderPosition(value);
  if (slider->value() != value) slider->triggerAction(QAbstractSlider::SliderMove);
}

// Types `text` over the edit's text and, when `leave`, moves the focus away.
void Type(CMusicWnd& window, const char* name, const QString& text, bool leave = true) {
  auto* edit = qobject_cast<QLineEdit*>(window.Control(name));
  ASSERT_NE(edit, nullptr) << name;
  QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(edit, &in);
  edit->selectAll();
  edit->insert(text);
  if (!leave) return;
  QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
  QCoreApplication::sendEvent(edit, &out);
}

std::array<int, 3> Sliders(CMusicWnd& window) {
  return {ui::Value(window.Control("audio_r_slider")), ui::Value(window.Control("audio_g_slider")),
          ui::Value(window.Control("audio_b_slider"))};
}

// Runs RunMusicWindow over `record` and `inside` from inside the window's own loop.
bool RunAndDrive(AudioStyleRecord& record, const std::function<void(CMusicWnd&)>& inside,
                 std::string* error = nullptr,
                 const std::string& skinFolder = test::SkinFolderOfSource()) {
  bool ran = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* window = qobject_cast<CMusicWnd*>(QApplication::activeModalWidget());
    if (!window || ran) return;
    ran = true;
    inside(*window);
    // A test that stopped before closing the window must not hang.
    if (window->isVisible()) window->done(-5);
  });
  poll.start();
  return RunMusicWindow(nullptr, skinFolder, 96, record, error);
}

AudioStyleRecord Sample() {
  AudioStyleRecord record;
  record.style = 1;
  record.names = {"Calm", "Pop", "Rock", "Jazz"};
  record.colours = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 0}}};
  return record;
}

TEST(MusicWindow, ConfirmedEditsComeBack) {
  std::map<std::string, std::string> english;
  ASSERT_TRUE(LoadLanguageFile(test::ResourceFolder() + "DefaultData/lan_en.xml", english));
  SetLanguageTexts(english);
  AudioStyleRecord record = Sample();
  const bool confirmed = RunAndDrive(record, [](CMusicWnd& window) {
    // It opens on the record's style.
    EXPECT_TRUE(ui::IsChecked(window.Control("audio_select_tab2")));
    EXPECT_EQ(Sliders(window), (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(ui::Maximum(window.Control("audio_g_slider")), 9);
    EXPECT_EQ(qobject_cast<QLineEdit*>(window.Control("audio_edit_name4"))->text(), "Jazz");

    Click(window, "audio_select_tab3");
    EXPECT_EQ(Sliders(window), (std::array<int, 3>{7, 8, 9}));
    Slide(window, "audio_r_slider", 2);
    Slide(window, "audio_g_slider", 0);
    EXPECT_EQ(qobject_cast<QLabel*>(window.Control("audio_r_value"))->text(), "2");
    Type(window, "audio_edit_name3", "");
    EXPECT_EQ(qobject_cast<QLineEdit*>(window.Control("audio_edit_name3"))->text(), "第三组");
    Type(window, "audio_edit_name1", "Quiet");
    Type(window, "audio_edit_name4", "Late", false);  // still in the edit when OK is clicked
    // Back on the first style: its own colour, untouched by the slides above.
    Click(window, "audio_select_tab1");
    EXPECT_EQ(Sliders(window), (std::array<int, 3>{1, 2, 3}));
    window.grab().save(RenderPath("music_wnd.png"));
    Click(window, "okbtn");
  });
  SetLanguageTexts({});
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(record.style, 0);
  EXPECT_EQ(record.colours[2], (std::array<uint8_t, 3>{2, 0, 9}));
  EXPECT_EQ(record.colours[1], (std::array<uint8_t, 3>{4, 5, 6}));
  EXPECT_EQ(record.names, (std::array<std::string, 4>{"Quiet", "Pop", "第三组", "Late"}));
}

TEST(MusicWindow, CancelOrNoSkinChangesNothing) {
  for (const char* button : {"closebtn", "cancelbtn"}) {
    AudioStyleRecord record = Sample();
    EXPECT_FALSE(RunAndDrive(record, [button](CMusicWnd& window) {
      Slide(window, "audio_b_slider", 1);
      Type(window, "audio_edit_name2", "");
      Click(window, "audio_select_tab4");
      Click(window, button);
    })) << button;
    EXPECT_EQ(record, Sample()) << button;
  }
  // A style beyond the four opens on the first.
  AudioStyleRecord odd = Sample();
  odd.style = 7;
  EXPECT_TRUE(RunAndDrive(odd, [](CMusicWnd& window) {
    EXPECT_EQ(Sliders(window), (std::array<int, 3>{1, 2, 3}));
    Click(window, "okbtn");
  }));
  EXPECT_EQ(odd.style, 0);

  test::TempDir empty;
  AudioStyleRecord record = Sample();
  std::string error;
  EXPECT_FALSE(RunAndDrive(
      record, [](CMusicWnd&) {}, &error, empty.path()));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(record, Sample());
}

// The keyboard's wide lighting page and the mouse's tall one in their music modes.
class MusicLightingPage : public test::ProgramTest {
 protected:
  bool Ready() override {
    const auto devices = window_->findChildren<CTarnwiseUSBDevice*>();
    for (CTarnwiseUSBDevice* device : devices) {
      if (!device->Logic().ProfileBound()) return false;
    }
    return devices.size() == 2 && JobsPending() == 0;
  }
  size_t JobsPending() override {
    size_t pending = 0;
    for (CTarnwiseUSBDevice* device : window_->findChildren<CTarnwiseUSBDevice*>()) {
      pending += device->Logic().Jobs().Pending();
    }
    return pending;
  }
};

TEST_F(MusicLightingPage, MusicBlockShowsTheStyleButtonAndCompanionSliders) {
  Start({"--simulate", "keyboard,mouse", "--latency", "0"});
  ASSERT_FALSE(HasFatalFailure());
  window_->resize(kFittedWidth, kFittedHeight);
  const struct {
    int model;  // the row of kDeviceModels
    const char* request;
    const char* file;
  } pages[] = {{0, "light mouse mode 11", "music_lighting_mouse.png"},
               {1, "light keyboard mode 29", "music_lighting_keyboard.png"}};
  for (const auto& page : pages) {
    CDeviceOptionUI* item = window_->deviceScreen()->ItemOfModel(page.model);
    ASSERT_NE(item, nullptr) << page.model;
    item->SelectButton()->click();
    Settle();
    ASSERT_EQ(Ask(page.request), "ok") << page.request;
    window_->grab().save(RenderPath(page.file));
    QWidget* panel = window_->CurrentDevice();
    ASSERT_NE(panel, nullptr);
    QWidget* button = ui::FindControl(panel, "music_setting_btn");
    ASSERT_NE(button, nullptr) << page.file;
    EXPECT_TRUE(button->isVisibleTo(window_)) << page.file;
    for (const char* channel : {"R", "G", "B"}) {
      const std::string name = std::string(channel) + "_light_";
      QWidget* slider = ui::FindControl(panel, QString::fromStdString(name + "slider"));
      auto* label =
          qobject_cast<QLabel*>(ui::FindControl(panel, QString::fromStdString(name + "label")));
      ASSERT_TRUE(slider && label) << name;
      EXPECT_TRUE(slider->isVisibleTo(window_)) << name;
      EXPECT_EQ(ui::Maximum(slider), 255);
      EXPECT_EQ(label->text(), QString(channel) + " 0");
    }
  }
}

}  // namespace
}  // namespace varkon
