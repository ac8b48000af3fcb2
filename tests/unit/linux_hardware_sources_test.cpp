/*
 * Checks the Linux readers behind the hardware fingerprint against made-up sysfs and udev trees in
 * scratch directories. Each reader takes its root folder as a parameter, so a test lays out files
 * with Put, calls the reader, and compares the resulting property maps through Texts or Text. The
 * exact text matters, blanks and order included. Pure calculations such as ProcessorIdText and
 * CapTo32Bits are tested directly on numbers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "analytics/hardware_id.h"
#include "analytics/linux/hardware_sources.h"
#include "support/file_text.h"
#include "support/scratch_dir.h"

namespace mi::analytics {
namespace {

namespace fs = std::filesystem;
using test::TScratchDir;
using test::WriteWholeFile;

// The default mode is readable by everyone; 0400 marks a file as readable by its owner alone. The
// mode is set after writing, since a read-only file could not be filled afterwards by an ordinary
// user.
void Put(const fs::path& file, const std::string& bytes, mode_t mode = 0444) {
  fs::create_directories(file.parent_path());
  WriteWholeFile(file.string(), bytes);
  ::chmod(file.c_str(), mode);
}

// Every property of an object as fingerprint text.
std::map<std::string, std::string> Texts(const TManagementObject& object) {
  std::map<std::string, std::string> texts;
  for (const auto& [name, value] : object) texts[name] = PropertyValueText(value);
  return texts;
}

std::string Text(const TManagementObject& object, const std::string& name) {
  const auto found = object.find(name);
  return found == object.end() ? "<none>" : PropertyValueText(found->second);
}

TEST(LinuxSources, DmiValuesKeepBlanksAndRootOnlyFilesReadAsAbsent) {
  TScratchDir dir{"dmi"};
  const fs::path dmi = dir / "dmi";
  // Only the line end is dropped; the blanks around the name belong to the value.
  Put(dmi / "board_name", "  Board X \n");
  Put(dmi / "board_vendor", "ACME\n");
  // The user running the test owns this file and could open it, so the blank serial expected below
  // has to follow from the mode bits, not from a failed read.
  Put(dmi / "board_serial", "SERIAL-ONLY-ROOT-READS\n", 0400);
  Put(dmi / "bios_version", "1.2.3\n");
  Put(dmi / "bios_vendor", "SeaBIOS\n");
  Put(dmi / "product_serial", "PS\n", 0400);

  // The serials are blank for root as for everyone else, whoever runs this test.
  const auto boards = ReadBaseBoards(dmi);
  // Ends the test on a wrong count, before boards[0] is touched.
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(Texts(boards[0]), (std::map<std::string, std::string>{
                                  {"Product", "  Board X "}, {"Manufacturer", "ACME"}, {"SerialNumber", ""}}));
  const auto bioses = ReadBioses(dmi);
  ASSERT_EQ(bioses.size(), 1u);
  // The one version string fills three properties. BIOSVersion is a list, hence the brackets in
  // its text.
  EXPECT_EQ(Texts(bioses[0]), (std::map<std::string, std::string>{{"BIOSVersion", "[1.2.3]"},
                                                                  {"Description", "1.2.3"},
                                                                  {"Name", "1.2.3"},
                                                                  {"Manufacturer", "SeaBIOS"},
                                                                  {"SerialNumber", ""},
                                                                  {"Version", ""}}));

  EXPECT_TRUE(ReadBaseBoards(dir / "no-dmi").empty()) << "a machine without DMI has no board to read";
}

TEST(LinuxSources, DisksInNaturalOrderWithTheirSerialSources) {
  TScratchDir dir{"block"};
  const fs::path block = dir / "block";
  const fs::path udev = dir / "udev";
  Put(block / "vda/serial", "VIRTIO-7\n");
  Put(block / "vda/device/vendor", "0x1af4\n");
  // NVMe serials lie under device/, while the virtio disk above has its serial directly in its own
  // folder. The blanks are kept here too.
  Put(block / "nvme10n1/device/serial", "  NVME-10  \n");
  Put(block / "nvme10n1/device/firmware_rev", "3B2QGXA7\n");
  Put(block / "nvme2n1/device/serial", "NVME-2\n");
  // SCSI/ATA: VPD page 0x80 with a 6-byte serial.
  Put(block / "sdb/device/vpd_pg80", std::string("\x00\x80\x00\x06WD-123", 10));
  Put(block / "sdb/device/model", "WDC WD10\n");
  // A truncated page is not trusted; udev's record serves instead.
  Put(block / "sda/device/vpd_pg80", std::string("\x00\x80\x00\x20short", 9));
  // The device number leads to the udev record: 8:0 is looked up as b8:0. Of the two serials
  // there, the short one is used.
  Put(block / "sda/dev", "8:0\n");
  Put(udev / "b8:0", "S:disk/by-id/x\nE:ID_SERIAL=Maker_X_123\nE:ID_SERIAL_SHORT=X123\n");
  // Still listed as a disk, with an empty serial.
  Put(block / "sdaa/device/rev", "1.0\n");  // no serial anywhere
  Put(block / "loop0/size", "0\n");         // no device behind it: not a disk
  fs::create_directories(block / "zram0");

  const auto media = ReadPhysicalMedia(block, udev);
  std::vector<std::string> names, serials;
  for (const auto& m : media) {
    names.push_back(Text(m, "Name"));
    serials.push_back(Text(m, "SerialNumber"));
  }
  // Numbers compare as numbers, so nvme2n1 precedes nvme10n1, and sdaa follows sdb as in the order
  // disks are named. The indices into `media` below rely on this order.
  EXPECT_EQ(names, (std::vector<std::string>{"/dev/nvme2n1", "/dev/nvme10n1", "/dev/sda", "/dev/sdb",
                                             "/dev/sdaa", "/dev/vda"}));
  EXPECT_EQ(serials, (std::vector<std::string>{"NVME-2", "  NVME-10  ", "X123", "WD-123", "", "VIRTIO-7"}));
  EXPECT_EQ(Text(media[1], "Version"), "3B2QGXA7");
  EXPECT_EQ(Text(media[3], "Model"), "WDC WD10");
  // Version comes from device/rev here and from firmware_rev for the NVMe disk above.
  EXPECT_EQ(Text(media[4], "Version"), "1.0");
  EXPECT_EQ(Text(media[5], "Manufacturer"), "0x1af4");

  // A missing block folder is an error, unlike a missing DMI folder, which gives an empty list.
  EXPECT_THROW(ReadPhysicalMedia(dir / "no-sysfs", udev), EHardwareSourceError);
}

TEST(LinuxSources, ProcessorsOnePerPackageAsTheManagementServiceNamesThem) {
  // The feature word comes first and the signature second, each as eight upper-case hex digits
  // with leading zeros.
  EXPECT_EQ(ProcessorIdText(0x000906EA, 0xBFEBFBFF), "BFEBFBFF000906EA");
  EXPECT_EQ(ProcessorIdText(0x00000001, 0x00000000), "0000000000000001");

  // Stepping is the lowest hex digit. For 0x000906EA the model joins the extended digit 9 with E:
  // 0x9E is 158. A base family of 15 has the extended family added: 0x00A20F12 gives 15 + 10 = 25,
  // and model 0x21, which is 33.
  const struct { std::string vendor; std::uint32_t signature; std::string want; } descriptions[] = {
      {"GenuineIntel", 0x000906EA, "Intel64 Family 6 Model 158 Stepping 10"},
      {"GenuineIntel", 0x00000F41, "Intel64 Family 15 Model 4 Stepping 1"},
      {"AuthenticAMD", 0x00A20F12, "AMD64 Family 25 Model 33 Stepping 2"},
      {"AuthenticAMD", 0x00000F51, "AMD64 Family 15 Model 5 Stepping 1"},
      {"HygonGenuine", 0x00900F22, "x64 Family 24 Model 2 Stepping 2"},
  };
  for (const auto& d : descriptions) {
    TCpuIdentity cpu{true, d.vendor, "", d.signature, 0};
    EXPECT_EQ(ProcessorDescription(cpu), d.want) << std::hex << d.signature;
  }

  TScratchDir dir{"cpu"};
  const fs::path cpus = dir / "cpu";
  // Four logical processors in two packages, so two entries are expected and not four.
  for (const auto& [core, package] : {std::pair{"cpu0", "0"}, {"cpu1", "0"}, {"cpu2", "1"}, {"cpu3", "1"}})
    Put(cpus / core / "topology/physical_package_id", std::string(package) + "\n");
  // Were this folder counted, package 9 would make a third processor.
  Put(cpus / "cpufreq/topology/physical_package_id", "9\n");  // not a processor
  const TCpuIdentity cpu{true, "GenuineIntel", "Intel(R) Xeon(R) CPU", 0x000906EA, 0xBFEBFBFF};
  const auto two = ReadProcessors(cpus, cpu);
  ASSERT_EQ(two.size(), 2u);
  // Both packages carry the same text, as one CPU identity is passed in for the whole machine.
  for (const auto& p : two)
    EXPECT_EQ(Texts(p), (std::map<std::string, std::string>{{"Description", "Intel64 Family 6 Model 158 Stepping 10"},
                                                            {"Manufacturer", "GenuineIntel"},
                                                            {"Name", "Intel(R) Xeon(R) CPU"},
                                                            {"ProcessorId", "BFEBFBFF000906EA"}}));
  EXPECT_EQ(ReadProcessors(dir / "no-topology", cpu).size(), 1u) << "a machine has one processor at least";
}

TEST(LinuxSources, MemoryIsCappedAtTheThirtyTwoBitQuery) {
  // From 4 GiB up the value is held at the largest 32-bit number, and shifting that down by 20
  // bits gives 4095 MiB, not 4096.
  const struct { std::uint64_t bytes; std::uint32_t mib; } cases[] = {
      {2ull << 30, 2048}, {(4ull << 30) - 1, 4095}, {4ull << 30, 4095}, {24ull << 30, 4095}, {1023ull << 20, 1023},
  };
  for (const auto& c : cases) EXPECT_EQ(CapTo32Bits(c.bytes) >> 20, c.mib) << c.bytes;
}

}  // namespace
}  // namespace mi::analytics
