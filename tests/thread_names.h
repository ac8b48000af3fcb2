#pragma once

#include <dirent.h>

#include <fstream>
#include <set>
#include <string>

namespace mi::test {

// The names of this process's threads as the system shows them.
inline std::set<std::string> ThreadNames() {
  std::set<std::string> names;
  DIR* tasks = ::opendir("/proc/self/task");
  while (dirent* entry = tasks ? ::readdir(tasks) : nullptr) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name)) names.insert(name);
  }
  if (tasks) ::closedir(tasks);
  return names;
}

}  // namespace mi::test
