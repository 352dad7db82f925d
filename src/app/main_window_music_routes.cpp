// Music lighting in the notification routing: the music block of the lighting editor (mode,
// colours being edited, palette, presets, typed components), its colour sliders that go to the
// audio-capture companion, and the music-style window.
#include <QWidget>
#include <cstdio>

#include "app/controls/color_palette.h"
#include "app/main_window.h"
#include "app/music_wnd.h"
#include "devices/panels/usb_device.h"
#include "editors/light_control.h"
#include "editors/light_editor_actions.h"
#include "platform/ui/control_find.h"
#include "platform/ui/control_properties.h"
#include "platform/ui/control_style.h"
#include "platform/ui/control_values.h"
#include "platform/ui/program_folder.h"
#include "platform/ui/skin_loader.h"
#include "profile/data_folders.h"

namespace varkon {

namespace {

std::array<uint8_t, 3> RgbOf(uint32_t argb) {
  return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
          static_cast<uint8_t>(argb)};
}

std::array<uint8_t, 3>& Edited(AudioLight& light) {
  return light.editingForeground ? light.foreground : light.background;
}

}  // namespace

void CMainWnd::EditAudioLight(const std::function<void(CLightControlUI&, AudioLight&)>& change) {
  CTarnwiseUSBDevice* device = CurrentDevice();
  CLightControlUI* panel = device ? device->LightPanel() : nullptr;
  if (!panel) return;
  // The panel's checks first, then the change; the mode is the music combo's choice.
  const std::optional<AudioLight> read = panel->GetAudioLight(false);
  if (!read) return;
  AudioLight light = *read;
  if (QWidget* combo = ui::FindControl(panel, QStringLiteral("light_combo_audiomodeSelect"))) {
    const int index = ui::ComboIndex(combo);
    if (index >= 0) light.mode = static_cast<uint8_t>(index);
  }
  change(*panel, light);
  device->SetAudioLight(static_cast<int>(light.ModeWord()),
                        static_cast<int>(light.ForegroundWord()), light.editingForeground ? 1 : 0);
  panel->SetAudioLight(light.ModeWord(), light.ForegroundWord(), light.editingForeground);
  device->SaveProfile();
}

void CMainWnd::LoadMusicStyles() {
  if (!musicStyles_.Load(UserDataRoot(), DefaultDataFolder(ui::ProgramFolder()))) {
    std::fprintf(stderr, "varkon: the music styles could not be read or made (%s)\n",
                 musicStyles_.UserPath().c_str());
  }
}

std::array<int32_t, 10> CMainWnd::MusicStyleColour() const {
  return StyleColourBlock(musicStyles_.Record());
}

void CMainWnd::OpenMusicWindow() {
  if (musicWindowOpen_) return;
  musicWindowOpen_ = true;
  LoadMusicStyles();
  AudioStyleRecord record = musicStyles_.Record();
  std::string error;
  const bool confirmed =
      RunMusicWindow(this, loader_ ? loader_->skinFolder() : std::string(), dpi_, record, &error);
  musicWindowOpen_ = false;
  if (!error.empty()) std::fprintf(stderr, "varkon: %s\n", error.c_str());
  if (!confirmed) return;
  if (!musicStyles_.Save(record)) {
    std::fprintf(stderr, "varkon: the music styles could not be saved (%s)\n",
                 musicStyles_.UserPath().c_str());
  }
  if (music_) music_->SendStyleColour();
}

void CMainWnd::BuildMusicRoutes() {
  router_.OnName("click", "music_setting_btn",
                 [this](const RoutedNotification&) { OpenMusicWindow(); });
  const auto reread = [this](const RoutedNotification&) {
    EditAudioLight([](CLightControlUI&, AudioLight&) {});
  };
  router_.OnName("itemselect", "light_combo_audiomodeSelect", reread);
  router_.OnNames("selectchanged",
                  {"deng_7audiocolor_check", "audio_BkColor_check", "audio_FgColor_check"}, reread);
  router_.OnName("click", "Close_bkColor_btn", [this](const RoutedNotification&) {
    EditAudioLight([](CLightControlUI&, AudioLight& light) { light.background = {0, 0, 0}; });
  });
  router_.OnName("colorchanged", "deng_audioColor_Pallet", [this](const RoutedNotification&) {
    EditAudioLight([](CLightControlUI& panel, AudioLight& light) {
      if (auto* palette =
              panel.findChild<CColorPaletteUI*>(QStringLiteral("deng_audioColor_Pallet"))) {
        Edited(light) = RgbOf(palette->SelectColor());
      }
    });
  });
  router_.OnPrefix("click", "audiocolor_option_", [this](const RoutedNotification&, int index) {
    EditAudioLight([index](CLightControlUI& panel, AudioLight& light) {
      const QString name = QStringLiteral("audiocolor_option_%1").arg(index);
      if (QWidget* preset = ui::FindControl(&panel, name)) {
        Edited(light) = RgbOf(ui::BackgroundColour(preset));
      }
    });
  });
  router_.OnNames("killfocus", {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"},
                  [this](const RoutedNotification& n) {
                    const size_t component = n.name == "deng_audioedit_R"   ? 0
                                             : n.name == "deng_audioedit_G" ? 1
                                                                            : 2;
                    EditAudioLight([&](CLightControlUI& panel, AudioLight& light) {
                      QWidget* edit = ui::FindControl(&panel, QString::fromStdString(n.name));
                      if (!edit) return;
                      Edited(light)[component] = ReadColourEdit(ui::Text(edit).toStdString()).value;
                    });
                  });
  // The companion's colour sliders: commands 6, 7 and 8 with the value, shown beside them.
  router_.OnNames("valuechanged", {"R_light_slider", "G_light_slider", "B_light_slider"},
                  [this](const RoutedNotification& n) {
                    const char channel = n.name[0];
                    const int32_t command = channel == 'R' ? 6 : channel == 'G' ? 7 : 8;
                    const int value = static_cast<int>(n.wParam);
                    if (music_) music_->SendSlider(command, value);
                    CTarnwiseUSBDevice* device = CurrentDevice();
                    QWidget* scope = device ? static_cast<QWidget*>(device) : root_;
                    const QString label = QStringLiteral("%1_light_label").arg(QChar(channel));
                    if (QWidget* text = ui::FindControl(scope, label)) {
                      ui::SetText(text, QStringLiteral("%1 %2").arg(QChar(channel)).arg(value));
                    }
                  });
}

}  // namespace varkon
