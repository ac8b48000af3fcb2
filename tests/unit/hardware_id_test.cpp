/*
 * Checks how the hardware id text is put together from management objects, the memory size, the
 * volume serial and a processor variable. TFedSources answers from members the test fills, and
 * THardwareId joins the selected values group by group into the text that BufferStr returns:
 * board, BIOS, processors, disks, memory, variable. A test that changes the sources must generate
 * again to see the change. The last test alone reads the real machine.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analytics/hardware_id.h"
#include "analytics/hardware_sources.h"

namespace mi::analytics {
namespace {

// A machine laid out by the test; it counts the classes asked for.
class TFedSources : public IHardwareSources {
 public:
  // Objects to hand back, by class name; a class left out answers with an empty list.
  std::map<std::string, std::vector<TManagementObject>> classes;
  std::uint32_t memory = 0;
  std::optional<std::string> processorIdentifier;
  std::string volumeSerial = "1A2B3C4D";
  // Class names in the order asked; a failing one is included, since it is recorded before the
  // throw.
  std::vector<std::string> queried;
  std::string failingClass;

  std::vector<TManagementObject> Query(const std::string& className) override {
    queried.push_back(className);
    if (className == failingClass) throw EHardwareSourceError("query failed");
    return classes[className];
  }
  std::uint32_t MemoryStatusTotalPhys() override { return memory; }
  std::optional<std::string> ProcessorIdentifier() override { return processorIdentifier; }
  std::string SystemVolumeSerial() override { return volumeSerial; }
};

// A byte alone reads as a number, but inside an array as a character: 65 gives 65, while 72 and
// 0xE9 give H and an accented e in UTF-8. Array elements are joined by a bar within brackets, and
// a null gives no text at all, unlike an empty array, which keeps its brackets.
TEST(PropertyValueText, FollowsTheValueKinds) {
  const struct { const char* name; TPropertyValue value; std::string want; } cases[] = {
      {"null", {}, ""},
      {"text kept with its blanks", std::string("  Board 1 "), "  Board 1 "},
      {"integer", std::int64_t{-42}, "-42"},
      {"floating point", 2.5, "2.5"},
      {"whole floating point", 3.0, "3"},
      {"boolean", true, "True"},
      {"lone byte is a number", std::uint8_t{65}, "65"},
      {"array of texts", TPropertyArray{std::string("LENOVO - 1380"), std::string("Ver 1.0")},
       "[LENOVO - 1380|Ver 1.0]"},
      {"array of bytes are characters", TPropertyArray{std::uint8_t{72}, std::uint8_t{0xE9}}, "[H|\xC3\xA9]"},
      {"mixed array", TPropertyArray{std::int64_t{7}, 0.25, std::string("x")}, "[7|0.25|x]"},
      {"empty array", TPropertyArray{}, "[]"},
      {"no ANSI form", std::string("\xD0\x96-1"), "?-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(PropertyValueText(c.value), c.want) << c.name;
}

TEST(THardwareId, DefaultSelectionCollectsBoardProcessorsDisksMemoryAndVariable) {
  TFedSources machine;
  machine.classes["Win32_BaseBoard"] = {{{"Product", std::string("X570 ")}, {"Manufacturer", std::string("ACME")}}};
  machine.classes["Win32_BIOS"] = {{{"Name", std::string("never read")}}};
  machine.classes["Win32_Processor"] = {
      {{"ProcessorId", std::string("BFEBFBFF000906EA")}, {"Name", std::string("not selected")}},
      {{"ProcessorId", std::string(" BFEBFBFF000906EA")}},
  };
  machine.classes["Win32_PhysicalMedia"] = {
      {{"SerialNumber", std::string("WD-1\r\n2")}},
      {{"SerialNumber", std::string(" \t")}},
      {{"Model", std::string("no serial at all")}},
      {{"SerialNumber", std::string("S3Z ")}},
  };
  // The largest 32-bit size is one byte short of 4096 MiB, so rounding down gives 4095.
  machine.memory = 0xFFFFFFFFu;
  machine.processorIdentifier = "Intel64 Family 6 Model 158 Stepping 10, GenuineIntel";

  // With true the constructor generates the text itself, so it can be read without a call to
  // GenerateHardwareId.
  THardwareId id(true, &machine);
  EXPECT_EQ(id.BufferStr(),
            "X570 "                                  // board product, blanks kept
            "BFEBFBFF000906EA BFEBFBFF000906EA"       // two processors
            "WD-12"                                  // CR LF inside a value goes
            "1A2B3C4D1A2B3C4D"                       // a blank and a missing serial: the volume's, twice
            "S3Z "
            "4095"                                   // memory in whole MiB
            "Intel64 Family 6 Model 158 Stepping 10, GenuineIntel");
  EXPECT_EQ(machine.queried,
            (std::vector<std::string>{"Win32_BaseBoard", "Win32_Processor", "Win32_PhysicalMedia"}))
      << "an empty selection asks nothing";

  // Without the variable the text ends after the memory size.
  machine.processorIdentifier.reset();
  // With no disk object there is no serial to stand in for, so the volume serial stays out as
  // well.
  machine.classes.clear();
  machine.memory = 2048u << 20;
  // A second run replaces the earlier text instead of adding to it.
  id.GenerateHardwareId();
  EXPECT_EQ(id.BufferStr(), "2048");
}

TEST(THardwareId, SelectionsReadMembersInDeclarationOrderAndGroupsInTheirOrder) {
  TFedSources machine;
  machine.classes["Win32_BaseBoard"] = {
      {{"Model", std::string("M")}, {"SerialNumber", std::string("BSN")}, {"Product", std::string("P")}}};
  machine.classes["Win32_BIOS"] = {{{"BIOSVersion", TPropertyArray{std::string("A"), std::string("B")}},
                                    {"Version", std::string("V")},
                                    {"BuildNumber", TPropertyValue{}}}};
  machine.classes["Win32_Processor"] = {{{"Name", std::string("N")}, {"Manufacturer", std::string("GenuineIntel")}}};
  machine.classes["Win32_PhysicalMedia"] = {{{"Model", std::string("SSD")}, {"SerialNumber", std::string("")}}};
  machine.memory = 1u << 20;

  THardwareId id(false, &machine);
  EXPECT_EQ(id.BufferStr(), "") << "nothing before the first generation";
  // Model is named before SerialNumber, yet BSN comes before M in the text: the set keeps no
  // insertion order.
  id.SetMotherBoardInfo({TMotherBoardInfo::Mb_Model, TMotherBoardInfo::Mb_SerialNumber});
  id.SetBIOSInfo({TBIOSInfo::Bs_Version, TBIOSInfo::Bs_BuildNumber, TBIOSInfo::Bs_BIOSVersion});
  id.SetProcessorInfo({TProcessorInfo::Pr_Name, TProcessorInfo::Pr_Manufacturer, TProcessorInfo::Pr_UniqueId});
  id.SetVolumeInfo({TVolumeInfo::Vl_Model});
  id.GenerateHardwareId();
  // The null BuildNumber and the absent UniqueId add nothing. The empty disk serial does not bring
  // in the volume serial, because only Vl_Model is selected. The closing 1 is the memory, 1 MiB.
  EXPECT_EQ(id.BufferStr(), "BSNM[A|B]VGenuineIntelNSSD1");
  EXPECT_EQ(machine.queried,
            (std::vector<std::string>{"Win32_BaseBoard", "Win32_BIOS", "Win32_Processor", "Win32_PhysicalMedia"}));
}

TEST(THardwareId, DefaultSetsAndFailures) {
  TFedSources machine;
  THardwareId id(false, &machine);
  EXPECT_EQ(id.MotherBoardInfo(), TMotherBoardInfoSet{TMotherBoardInfo::Mb_Product});
  EXPECT_EQ(id.ProcessorInfo(), TProcessorInfoSet{TProcessorInfo::Pr_ProcessorId});
  EXPECT_EQ(id.VolumeInfo(), TVolumeInfoSet{TVolumeInfo::Vl_SerialNumber});
  EXPECT_TRUE(id.BIOSInfo().Empty());
  // The set holds one bit per member, shifted by the member's ordinal: 4 for the disk serial, so
  // 16.
  EXPECT_EQ(TVolumeInfoSet{TVolumeInfo::Vl_SerialNumber}.Bits(), 1u << 4);

  // A failed query must reach the caller; swallowed, it would yield a shorter text and so a
  // different id.
  machine.failingClass = "Win32_PhysicalMedia";
  EXPECT_THROW(GetHardwareIdText(machine), EHardwareSourceError);
}

// The real text differs between machines, so only its presence and its stability can be checked.
TEST(THardwareId, ThisMachineGivesTheSameTextTwice) {
  const std::string first = GetHardwareIdText();
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(GetHardwareIdText(), first);
}

}  // namespace
}  // namespace mi::analytics
