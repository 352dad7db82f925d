// The headset's sound panels in the notification routing: equaliser presets, band sliders and
// custom equalisers, microphone and monitor, and the voice changer. For any other device these
// notifications do nothing.
#include "app/main_window.h"
#include "app/msg_wnd.h"
#include "devices/panels/headset_device.h"

namespace varkon {

CTarnwiseHS6533Device* CMainWnd::CurrentHeadset() const {
  return qobject_cast<CTarnwiseHS6533Device*>(CurrentDevice());
}

void CMainWnd::BuildHeadsetRoutes() {
  const auto headset = [this](auto&& call) {
    return [this, call](const RoutedNotification& n) {
      if (CTarnwiseHS6533Device* device = CurrentHeadset()) call(*device, n);
    };
  };
  // Options raise a notification when they go off too; only the one turning on counts.
  router_.OnPrefix("selectchanged", "6533_eq_option_", [this](const RoutedNotification& n, int i) {
    CTarnwiseHS6533Device* device = CurrentHeadset();
    if (device && n.wParam == 1) device->OnEqPreset(i);
  });
  router_.OnPrefix("valuechanged", "6533_eq_hz_slider_", [this](const RoutedNotification&, int i) {
    if (CTarnwiseHS6533Device* device = CurrentHeadset()) device->OnEqBand(i);
  });
  router_.OnName(
      "itemselect", "custom_eq_name_combo",
      headset([](CTarnwiseHS6533Device& d, const RoutedNotification&) { d.OnCustomEqChosen(); }));
  router_.OnName("click", "hs_EQ_btn_save",
                 headset([this](CTarnwiseHS6533Device& d, const RoutedNotification&) {
                   if (!d.OnSaveCustomEq()) {
                     ShowMessage(this, {}, "message_text_5", Dpi(), false, kMessageConfirmOnly);
                   }
                 }));
  router_.OnName(
      "click", "hs_EQ_btn_delete",
      headset([](CTarnwiseHS6533Device& d, const RoutedNotification&) { d.OnDeleteCustomEq(); }));
  router_.OnName(
      "selectchanged", "6533_MicIn_option",
      headset([](CTarnwiseHS6533Device& d, const RoutedNotification&) { d.OnMicSwitch(); }));
  router_.OnName(
      "valuechanged", "6533_MicIn_slider",
      headset([](CTarnwiseHS6533Device& d, const RoutedNotification&) { d.OnMicLevel(); }));
  router_.OnName(
      "selectchanged", "6533_MicMoniter_option",
      headset([](CTarnwiseHS6533Device& d, const RoutedNotification&) { d.OnMonitorSwitch(); }));
  router_.OnName(
      "valuechanged", "6533_MicMoniter_slider",
      headset([](CTarnwiseHS6533Device& d, const RoutedNotification&) { d.OnMonitorLevel(); }));
  router_.OnName("selectchanged", "magic_enable_option",
                 headset([](CTarnwiseHS6533Device& d, const RoutedNotification&) {
                   d.OnVoiceChangerSwitch();
                 }));
  router_.OnPrefix("selectchanged", "magic_option_", [this](const RoutedNotification& n, int i) {
    CTarnwiseHS6533Device* device = CurrentHeadset();
    if (device && n.wParam == 1) device->OnVoiceChangerKind(i);
  });
}

}  // namespace varkon
