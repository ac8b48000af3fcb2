/*
 * Supplies the fingerprint's hardware values on Linux under Windows management class names. Query
 * picks a reader by class name; the readers take text from files under the configured directories,
 * and processor details come from the CPUID instruction. Values that cannot be read become null,
 * and a missing DMI directory gives no objects, whereas an unlistable block directory, a failed
 * sysinfo call or an unknown class raises EHardwareSourceError. Disks are sorted because the order
 * of objects ends up in the fingerprint.
 */
#include "analytics/linux/hardware_sources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

#include "net/url.h"
#include "platform/linux/unique_fd.h"
#include "platform/volume_serial.h"

namespace mi::analytics {

namespace fs = std::filesystem;

namespace {

// A longer file is cut to its first 4096 bytes, not refused.
constexpr std::size_t kMaxAttributeBytes = 4096;

// The raw bytes of a file readable by everyone; none otherwise.
std::optional<std::string> ReadPublicBytes(const fs::path& file) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one; the type check below then turns both away.
  platform::TUniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.Valid())
    return std::nullopt;
  struct stat info {};
  // The check uses the open descriptor, so it concerns the very file that is read. Requiring the
  // read bit for others means a process with more rights does not pick up values an ordinary user
  // would miss, which would change the fingerprint.
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & S_IROTH) == 0)
    return std::nullopt;
  std::string bytes(kMaxAttributeBytes, '\0');
  std::size_t filled = 0;
  // One read may return fewer bytes than asked for, so reading goes on until end of file or a full
  // buffer.
  while (filled < bytes.size()) {
    const ssize_t n = ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR)
      continue;
    // A read error reads as nothing: some attributes fail when the device has no such value.
    if (n < 0)
      return std::nullopt;
    if (n == 0)
      break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  return bytes;
}

// An unreadable file gives null, while a readable empty one gives an empty string;
// ReadPhysicalMedia tells the two apart when it looks for a version.
TPropertyValue Attribute(const fs::path& file) {
  if (auto text = ReadPublicAttribute(file))
    return *text;
  return {};
}

// The unit serial number of a SCSI VPD page 0x80.
std::optional<std::string> VpdSerial(const fs::path& file) {
  const auto page = ReadPublicBytes(file);
  if (!page || page->size() < 4 || static_cast<unsigned char>((*page)[1]) != 0x80)
    return std::nullopt;
  // The header is four bytes: the page code at offset 1 and a big-endian length at offsets 2 and
  // 3. A header of 00 80 00 14 announces 20 bytes of serial from offset 4.
  const std::size_t length =
      static_cast<unsigned char>((*page)[2]) << 8 | static_cast<unsigned char>((*page)[3]);
  // The subtraction cannot wrap, since pages shorter than four bytes were turned away above.
  if (length > page->size() - 4)
    return std::nullopt;
  std::string serial = page->substr(4, length);
  // Cuts at the first NUL, so padding after the serial does not reach the fingerprint.
  serial.erase(std::find(serial.begin(), serial.end(), '\0'), serial.end());
  return serial;
}

// ID_SERIAL_SHORT from udev's record of the device (dev is "major:minor").
std::optional<std::string> UdevSerial(const fs::path& udevDataDir, const std::string& dev) {
  if (dev.empty())
    return std::nullopt;
  // Device "8:0" has its record in the file "b8:0".
  const auto record = ReadPublicBytes(udevDataDir / ("b" + dev));
  if (!record)
    return std::nullopt;
  static constexpr std::string_view kKey = "E:ID_SERIAL_SHORT=";
  std::size_t lineStart = 0;
  while (lineStart < record->size()) {
    std::size_t lineEnd = record->find('\n', lineStart);
    if (lineEnd == std::string::npos)
      lineEnd = record->size();
    const std::string_view line(record->data() + lineStart, lineEnd - lineStart);
    if (line.substr(0, kKey.size()) == kKey)
      return std::string(line.substr(kKey.size()));
    // When the last line lacks a newline, this lands one past the end and the loop stops.
    lineStart = lineEnd + 1;
  }
  return std::nullopt;
}

// The first non-blank serial of the sources that exist for this kind of disk.
TPropertyValue DiskSerial(const fs::path& disk, const fs::path& udevDataDir) {
  // All four sources are read first, then their order decides. Reordering them could give a disk
  // another serial, and so the machine another id.
  const std::optional<std::string> candidates[] = {
      ReadPublicAttribute(disk / "serial"),         // virtio
      ReadPublicAttribute(disk / "device/serial"),  // NVMe, MMC
      VpdSerial(disk / "device/vpd_pg80"),          // SCSI and ATA
      UdevSerial(udevDataDir, ReadPublicAttribute(disk / "dev").value_or("")),
  };
  for (const auto& serial : candidates)
    if (serial && !net::TrimBlanks(*serial).empty())
      return *serial;
  return {};
}

// Digits compare by value, the rest by character.
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie])))
        ++ie;
      while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je])))
        ++je;
      const std::string_view da = std::string_view(a).substr(i, ie - i);
      const std::string_view db = std::string_view(b).substr(j, je - j);
      const auto strip = [](std::string_view d) {
        // A run of zeros alone has no other digit to find; min then clips npos to the length and
        // leaves an empty view, which counts as zero.
        return d.substr(std::min(d.find_first_not_of('0'), d.size()));
      };
      const std::string_view na = strip(da), nb = strip(db);
      // With leading zeros gone, the longer number is the larger, and equal lengths compare as
      // text. No conversion takes place, so long digit runs cannot overflow. "nvme2n1" sorts
      // before "nvme10n1" because "2" is shorter than "10".
      if (na.size() != nb.size())
        return na.size() < nb.size();
      if (na != nb)
        return na < nb;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j])
      return a[i] < b[j];
    ++i;
    ++j;
  }
  // One of the names is used up here, so a name that is a prefix of the other sorts first.
  return a.size() - i < b.size() - j;
}

// Whole-name order within a kind: sdz before sdaa.
bool DiskNameLess(const std::string& a, const std::string& b) {
  const auto letters = [](const std::string& s) {
    return s.substr(0, s.find_first_of("0123456789"));
  };
  const std::string la = letters(a), lb = letters(b);
  // The same kind (sd, vd, nvme...) with a letter suffix: shorter first.
  if (la.size() != lb.size() && la.substr(0, 2) == lb.substr(0, 2))
    return la.size() < lb.size();
  return NaturalLess(a, b);
}

}  // namespace

std::optional<std::string> ReadPublicAttribute(const fs::path& file) {
  auto text = ReadPublicBytes(file);
  // Takes off one newline at most; other blanks stay part of the value.
  if (text && !text->empty() && text->back() == '\n')
    text->pop_back();
  return text;
}

TCpuIdentity ReadCpuIdentity() {
  TCpuIdentity cpu;
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(0, &a, &b, &c, &d))
    return cpu;
  // Leaf 0 spells the vendor in the order EBX, EDX, ECX, four characters each; the thirteenth byte
  // stays zero and ends the string.
  char vendor[13] = {};
  std::memcpy(vendor, &b, 4);
  std::memcpy(vendor + 4, &d, 4);
  std::memcpy(vendor + 8, &c, 4);
  cpu.vendor = vendor;
  // After leaf 0, EAX holds the highest basic leaf. Without leaf 1, known stays false and
  // ReadProcessors returns an object with no properties.
  if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d)) {
    cpu.signature = a;
    cpu.features = d;
    cpu.known = true;
  }
  // The brand text spans three extended leaves of 16 bytes each, 48 in all plus a closing zero. On
  // a processor without them it stays empty, even when known is true.
  if (__get_cpuid_max(0x80000000u, nullptr) >= 0x80000004u) {
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
      __get_cpuid(0x80000002u + leaf, &a, &b, &c, &d);
      std::memcpy(brand + 16 * leaf, &a, 4);
      std::memcpy(brand + 16 * leaf + 4, &b, 4);
      std::memcpy(brand + 16 * leaf + 8, &c, 4);
      std::memcpy(brand + 16 * leaf + 12, &d, 4);
    }
    cpu.brand = brand;
  }
#endif
  return cpu;
}

std::string ProcessorIdText(std::uint32_t signature, std::uint32_t features) {
  char text[17];
  // Features come first, then the signature: 0xBFEBFBFF and 0x000906EA give "BFEBFBFF000906EA".
  // The buffer holds those 16 digits and the terminator.
  std::snprintf(text, sizeof text, "%08X%08X", features, signature);
  return text;
}

std::string ProcessorDescription(const TCpuIdentity& cpu) {
  const std::uint32_t eax = cpu.signature;
  std::uint32_t family = (eax >> 8) & 0xF;
  std::uint32_t model = (eax >> 4) & 0xF;
  // The extended fields count for certain base families only. Signature 0x000906EA has family 6,
  // model 14 and extended model 9, so the model is 9 * 16 + 14 = 158 and the stepping 10.
  // Signature 0x00800F12 has base family 15 and extended family 8, giving family 23.
  if (family == 0xF)
    family += (eax >> 20) & 0xFF;
  if (family == 6 || family >= 0xF)
    model += ((eax >> 16) & 0xF) << 4;
  const char* architecture = cpu.vendor == "GenuineIntel"   ? "Intel64"
                             : cpu.vendor == "AuthenticAMD" ? "AMD64"
                                                            : "x64";
  return std::string(architecture) + " Family " + std::to_string(family) + " Model " +
         std::to_string(model) + " Stepping " + std::to_string(eax & 0xF);
}

std::vector<TManagementObject> ReadBaseBoards(const fs::path& dmiDir) {
  std::error_code ec;
  if (!fs::is_directory(dmiDir, ec))
    return {};
  // One board with the properties found here; "Model" is left out, and a missing property reads as
  // null.
  return {{
      {"SerialNumber", Attribute(dmiDir / "board_serial")},
      {"Manufacturer", Attribute(dmiDir / "board_vendor")},
      {"Product", Attribute(dmiDir / "board_name")},
  }};
}

std::vector<TManagementObject> ReadBioses(const fs::path& dmiDir) {
  std::error_code ec;
  if (!fs::is_directory(dmiDir, ec))
    return {};
  const TPropertyValue version = Attribute(dmiDir / "bios_version");
  TPropertyValue versions;
  if (const auto* text = std::get_if<std::string>(&version))
    versions = TPropertyArray{*text};
  return {{
      {"BIOSVersion", versions},
      {"Description", version},
      {"Manufacturer", Attribute(dmiDir / "bios_vendor")},
      {"Name", version},
      {"SerialNumber", Attribute(dmiDir / "product_serial")},
      {"Version", Attribute(dmiDir / "bios_release")},
  }};
}

std::vector<TManagementObject> ReadProcessors(const fs::path& cpuDir, const TCpuIdentity& cpu) {
  // A set, because the CPUs of one package repeat its id: eight CPUs that all report package 0
  // count once.
  std::set<std::string> packages;
  std::error_code ec;
  for (fs::directory_iterator it(cpuDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Accepts "cpu0" or "cpu12" but not "cpufreq", nor a bare "cpu", which is too short.
    if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 ||
        !std::all_of(name.begin() + 3, name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      continue;
    if (auto id = ReadPublicAttribute(it->path() / "topology/physical_package_id"))
      packages.insert(*id);
  }
  TManagementObject processor;
  if (cpu.known) {
    processor = {
        {"Description", ProcessorDescription(cpu)},
        {"Manufacturer", cpu.vendor},
        {"Name", cpu.brand},
        {"ProcessorId", ProcessorIdText(cpu.signature, cpu.features)},
    };
  }
  // CPUID answers for the package running the call; a machine's packages
  // carry the same model.
  return std::vector<TManagementObject>(std::max<std::size_t>(1, packages.size()), processor);
}

std::vector<TManagementObject> ReadPhysicalMedia(const fs::path& blockDir,
                                                 const fs::path& udevDataDir) {
  std::vector<std::string> disks;
  std::error_code ec;
  fs::directory_iterator it(blockDir, ec);
  if (ec)
    throw EHardwareSourceError("cannot list " + blockDir.string() + ": " + ec.message());
  for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    // Loop, RAM, zram, device-mapper and RAID devices have no device behind them.
    std::error_code ignored;
    if (fs::exists(it->path() / "device", ignored))
      disks.push_back(it->path().filename().string());
  }
  // An error while advancing also ends the loop, so it is checked again here; a partial list would
  // otherwise pass for the full set of disks and change the fingerprint.
  if (ec)
    throw EHardwareSourceError("cannot list " + blockDir.string() + ": " + ec.message());
  // Directory iteration has no specified order, so without the sort the same disks could give
  // different fingerprints.
  std::sort(disks.begin(), disks.end(), DiskNameLess);

  std::vector<TManagementObject> media;
  for (const std::string& name : disks) {
    const fs::path disk = blockDir / name;
    TPropertyValue version = Attribute(disk / "device/rev");
    // The second file is tried when the first gives null; an empty but readable "rev" is kept.
    if (std::holds_alternative<std::monostate>(version))
      version = Attribute(disk / "device/firmware_rev");
    media.push_back({
        {"Name", "/dev/" + name},
        {"Manufacturer", Attribute(disk / "device/vendor")},
        {"Model", Attribute(disk / "device/model")},
        {"SerialNumber", DiskSerial(disk, udevDataDir)},
        {"Version", version},
    });
  }
  return media;
}

std::vector<TManagementObject> TLinuxHardwareSources::Query(const std::string& className) {
  if (className == "Win32_BaseBoard")
    return ReadBaseBoards(paths_.dmi);
  if (className == "Win32_BIOS")
    return ReadBioses(paths_.dmi);
  if (className == "Win32_Processor")
    return ReadProcessors(paths_.cpu, ReadCpuIdentity());
  if (className == "Win32_PhysicalMedia")
    return ReadPhysicalMedia(paths_.block, paths_.udevData);
  throw EHardwareSourceError("no source for " + className);
}

std::uint32_t TLinuxHardwareSources::MemoryStatusTotalPhys() {
  struct sysinfo info {};
  if (::sysinfo(&info) != 0)
    throw EHardwareSourceError("sysinfo failed: " + std::string(std::strerror(errno)));
  // The count is in units of mem_unit bytes and is widened before multiplying, so the product is
  // not cut to 32 bits ahead of the cap. A machine with 8 GiB reports 4294967295.
  return CapTo32Bits(static_cast<std::uint64_t>(info.totalram) * info.mem_unit);
}

std::optional<std::string> TLinuxHardwareSources::ProcessorIdentifier() {
  if (const char* value = std::getenv("PROCESSOR_IDENTIFIER"))
    return std::string(value);
  return std::nullopt;
}

std::string TLinuxHardwareSources::SystemVolumeSerial() {
  return platform::GetSystemVolumeSerial();
}

IHardwareSources& MachineHardwareSources() {
  // Built on the first call and kept until the process ends, which meets THardwareId's need for
  // sources that outlive it.
  static TLinuxHardwareSources sources;
  return sources;
}

}  // namespace mi::analytics
