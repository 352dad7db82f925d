#include "platform/alsa/sound_card_lookup.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace varkon {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kVendor = 0x0c76;
constexpr uint16_t kProduct = 0x1630;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

// A sysfs tree laid out as the kernel does: class/sound/cardN links to the card folder under its
// device, whose "device" link points back up at the device (a USB interface for USB audio).
class FakeSysfs {
 public:
  const std::string& root() const { return dir_.path(); }

  // A USB device at `port` (such as "1-1") with a sound card on its interface 0.
  void AddUsbCard(int card, const std::string& port, const std::string& vendor,
                  const std::string& product) {
    const fs::path usbDevice = fs::path(root()) / "devices/pci0000:00/0000:00:14.0/usb1" / port;
    Write(usbDevice / "idVendor", vendor);
    Write(usbDevice / "idProduct", product);
    AddCard(card, usbDevice / (port + ":1.0"));
  }

  // An on-board card: its device is a PCI function, whose parent has no USB identity.
  void AddPciCard(int card) { AddCard(card, fs::path(root()) / "devices/pci0000:00/0000:00:1f.3"); }

  // The other entries of class/sound, which are no cards.
  void AddCardNodes(int card) {
    for (const std::string node : {"controlC", "pcmC"}) {
      fs::create_directories(ClassSound() / (node + std::to_string(card)));
    }
  }

  fs::path ClassSound() const { return fs::path(root()) / "class/sound"; }

 private:
  void AddCard(int card, const fs::path& device) {
    const std::string name = "card" + std::to_string(card);
    const fs::path cardFolder = device / "sound" / name;
    fs::create_directories(cardFolder);
    fs::create_directory_symlink(fs::relative(device, cardFolder), cardFolder / "device");
    fs::create_directories(ClassSound());
    fs::create_directory_symlink(fs::relative(cardFolder, ClassSound()), ClassSound() / name);
  }

  test::TempDir dir_;
};

TEST(FindUsbSoundCard, FindsTheCardOfTheUsbDeviceAmongOtherCards) {
  FakeSysfs sysfs;
  sysfs.AddPciCard(0);
  sysfs.AddCardNodes(0);
  sysfs.AddUsbCard(1, "1-2", "046d\n", "0a44\n");
  sysfs.AddUsbCard(2, "1-3", "0c76\n", "1631\n");  // same maker, other product
  sysfs.AddUsbCard(3, "1-4", "0c77\n", "1630\n");  // other maker, same product
  sysfs.AddUsbCard(4, "1-1", "0c76\n", "1630\n");
  sysfs.AddCardNodes(4);
  std::string error = "stale";
  EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, sysfs.root(), error), 4);
  EXPECT_EQ(error, "");
  EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, sysfs.root() + "/", error), 4);
  EXPECT_EQ(FindUsbSoundCard(0x046d, 0x0a44, sysfs.root(), error), 1);
  EXPECT_EQ(SoundCardControlName(4), "hw:4");
}

TEST(FindUsbSoundCard, ReadsTheIdentityStrictly) {
  FakeSysfs sysfs;
  sysfs.AddUsbCard(0, "1-1", "0c76x\n", "1630\n");
  sysfs.AddUsbCard(1, "1-2", "10c76\n", "1630\n");
  sysfs.AddUsbCard(2, "1-3", "\n", "1630\n");
  sysfs.AddUsbCard(3, "1-4", "0c76\n", "");
  std::string error;
  EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, sysfs.root(), error), -1);
  EXPECT_NE(error.find("0c76:1630"), std::string::npos) << error;
  sysfs.AddUsbCard(4, "1-5", "0C76", "1630");  // upper case, no newline: still the headset
  EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, sysfs.root(), error), 4);
}

TEST(FindUsbSoundCard, TwoHeadsetsGiveTheLowestCardNumber) {
  FakeSysfs sysfs;
  sysfs.AddUsbCard(10, "1-1", "0c76\n", "1630\n");
  sysfs.AddUsbCard(3, "1-2", "0c76\n", "1630\n");
  std::string error;
  EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, sysfs.root(), error), 3);
}

TEST(FindUsbSoundCard, SaysWhyNoCardWasFound) {
  std::string error;
  {
    FakeSysfs missing;  // no class/sound at all: a machine without sound
    EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, missing.root(), error), -1);
    EXPECT_NE(error.find("no sound cards"), std::string::npos) << error;
  }
  {
    FakeSysfs onlyNodes;  // the folder exists but holds no cardN
    onlyNodes.AddCardNodes(0);
    fs::create_directories(onlyNodes.ClassSound() / "timer");
    fs::create_directories(onlyNodes.ClassSound() / "card");
    fs::create_directories(onlyNodes.ClassSound() / "cardX");
    EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, onlyNodes.root(), error), -1);
    EXPECT_NE(error.find("no sound cards"), std::string::npos) << error;
  }
  {
    FakeSysfs others;
    others.AddPciCard(0);
    others.AddUsbCard(1, "1-2", "046d\n", "0a44\n");
    // A card whose device link leads nowhere (the device left while we looked).
    fs::create_directory_symlink("../../devices/gone/sound/card2", others.ClassSound() / "card2");
    EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, others.root(), error), -1);
    EXPECT_NE(error.find("no sound card belongs to the USB device 0c76:1630"), std::string::npos)
        << error;
    EXPECT_NE(error.find("3 other sound cards"), std::string::npos) << error;
  }
}

TEST(FindUsbSoundCard, AnEmptyRootMeansTheEnvironmentsOrTheSystems) {
  FakeSysfs sysfs;
  sysfs.AddUsbCard(5, "1-1", "0c76\n", "1630\n");
  const char* old = getenv("VARKON_SYSFS_ROOT");
  const std::string saved = old != nullptr ? old : "";
  setenv("VARKON_SYSFS_ROOT", sysfs.root().c_str(), 1);
  std::string error;
  EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, "", error), 5);
  FakeSysfs empty;
  EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, empty.root(), error), -1)
      << "an explicit root wins over the environment";
  unsetenv("VARKON_SYSFS_ROOT");
  if (!fs::exists("/sys/class/sound")) {
    EXPECT_EQ(FindUsbSoundCard(kVendor, kProduct, "", error), -1);
    EXPECT_NE(error.find("/sys/class/sound"), std::string::npos) << error;
  }
  if (old != nullptr) setenv("VARKON_SYSFS_ROOT", saved.c_str(), 1);
}

}  // namespace
}  // namespace varkon
